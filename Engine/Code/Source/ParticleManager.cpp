#include "ParticleManager.h"

#include "Logger.h"
#include "Mesh.h"
#include "Parser.h"
#include "ParticleEmitter.h"
#include "ParticlePattern.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "Texture.h"
#include "TextureSource.h"
#include "ViewportView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace Halvern
{

ParticleManager::ParticleManager() : HalvernObject("ParticleManager"), pool(kPoolSize), moved(kPoolSize, 0) {}

ParticleManager::~ParticleManager()
{
    for (auto& [name, pattern] : patternCache)
        delete pattern;
}

void ParticleManager::Init()
{
    shader = ParticleEmitter::SetShader(kShaderPath);
}

ParticlePattern* ParticleManager::GetPattern(const std::string& name)
{
    const auto found = patternCache.find(name);
    if (found != patternCache.end())
        return found->second;
    ParticlePattern* pattern = LoadPattern(name);
    patternCache.emplace(name, pattern);
    return pattern;
}

ParticlePattern* ParticleManager::LoadPattern(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // Owned here until it is whole, so a file that fails half-way leaks nothing.
    auto pattern = std::make_unique<ParticlePattern>();
    const std::string path = kPatternFolder + name + ".ptn";
    HV_LOG(Logger::INFO, "Attempting to read particle pattern ", path);
    try
    {
        Parser parser(path);
        Parser::Read(pattern.get(), parser.root, parser.path);
    }
    catch (const std::exception&)
    {
        HV_LOG(Logger::WARNING, "EXCEPTION: Tried to read a particle pattern file that isn't available.");
        return nullptr;
    }
    pattern->manager = this;
    pattern->ChooseBehaviors();
    pattern->texture = ParticleEmitter::SetTexture(pattern->texturePath);
    pattern->shader = ParticleEmitter::SetShader(pattern->shaderPath);
    return pattern.release();
}

void ParticleManager::Emit(const Particle& particle)
{
    if (particle.pattern == nullptr || liveCount >= kPoolSize)
        return;
    Particle& p = pool[liveCount];
    // Everything but the frame time, which the next update writes.
    p.pattern = particle.pattern;
    p.dead = false;
    p.age = 0.0f;
    p.lifetime = particle.lifetime;
    p.color1 = particle.color1;
    p.color2 = particle.color2;
    p.color = particle.color;
    p.position = particle.position;
    p.velocity = particle.velocity;
    p.z = particle.z;
    p.scale1 = particle.scale1;
    p.scale2 = particle.scale2;
    p.scale = particle.scale1;
    p.rotation = particle.rotation;
    p.rotationSpeed = particle.rotationSpeed;
    p.serial = nextSerial++;
    moved[liveCount] = 1;
    ++liveCount;
}

void ParticleManager::Update(float dt)
{
    // Consecutive records of one pattern go through each behaviour together,
    // in the behaviours' order: a record only ever reads itself, so this is the
    // same as one record after another. liveCount is read again for every run:
    // what Trail emits lands past the run and is updated in this same pass. The
    // pool never moves while it grows.
    Particle* records = pool.data();
    std::uint32_t firstDead = kPoolSize;
    for (std::uint32_t begin = 0; begin < liveCount;)
    {
        ParticlePattern* pattern = records[begin].pattern;
        // Short enough to stay in the first-level cache through all seven.
        const std::uint32_t limit = std::min(liveCount, begin + kRunLength);
        std::uint32_t end = begin;
        do
        {
            records[end].age += dt;
            records[end].frameTime = dt;
            ++end;
        } while (end < limit && records[end].pattern == pattern);
        Particle* first = records + begin;
        Particle* last = records + end;
        if (pattern == nullptr)
        {
            // Only a record written by hand has none; it has nothing to run.
            for (Particle* p = first; p != last; ++p)
                p->dead = true;
        }
        else
        {
            const ParticlePattern::RunBehaviors& runs = pattern->runs;
            runs.transparency(first, last);
            runs.colorOverTime(first, last);
            runs.existence(first, last);
            runs.movement(first, last);
            runs.rotationOverTime(first, last);
            runs.sizeOverTime(first, last);
            runs.specialUpdate(first, last);
        }
        if (firstDead == kPoolSize)
            for (Particle* p = first; p != last; ++p)
                if (p->dead)
                {
                    firstDead = static_cast<std::uint32_t>(p - records);
                    break;
                }
        begin = end;
    }
    if (firstDead < liveCount)
        RemoveDead(firstDead);
}

void ParticleManager::RemoveDead(std::uint32_t from)
{
    // The last live record fills each hole, so nothing else moves. The records
    // before the first dead one are live and would only be stepped over.
    Particle* records = pool.data();
    std::uint32_t count = liveCount;
    for (std::uint32_t i = from;; ++i)
    {
        while (count > 0 && records[count - 1].dead)
            --count;
        if (i >= count)
            break;
        if (records[i].dead)
        {
            records[i] = records[--count];
            moved[i] = 1;
        }
    }
    liveCount = count;
}

namespace
{
// What one particle gives the instanced twin of the particle program.
struct ParticleInstance
{
    glm::vec4 placement; // translation, then rotation
    glm::vec2 scale;
    glm::vec4 tint;
};

constexpr const char* kBatchVertexPath = "Assets/Shaders/ParticleBatch.vert";

// The particle's attributes in each vertex of its copy of the quad.
void DescribeParticles(int stride, std::size_t offset)
{
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(ParticleInstance, placement)));
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(ParticleInstance, scale)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(ParticleInstance, tint)));
    for (GLuint location = 3; location <= 5; ++location)
        glEnableVertexAttribArray(location);
}

// The particle program's placement as a world matrix, for a program that reads one.
glm::mat4 WorldOf(const glm::vec3& translation, const glm::vec2& scale, float rotation)
{
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return glm::mat4(glm::vec4(c * scale.x, s * scale.x, 0.0f, 0.0f), glm::vec4(-s * scale.y, c * scale.y, 0.0f, 0.0f),
                     glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(translation, 1.0f));
}

TextureSource* TextureOf(const Particle& particle)
{
    TextureSource* texture = particle.pattern->texture;
    if (texture == nullptr || texture->diffuse == nullptr)
        return Renderer::defaultTextureSource;
    if (texture->diffuse->Evicted())
        texture->diffuse->Restore();
    return texture;
}

// A depth that orders: NaN goes last, as the nearest.
float DepthKey(float z)
{
    return std::isnan(z) ? -std::numeric_limits<float>::infinity() : z;
}

const TextureSource* PictureOf(const Particle& particle)
{
    return particle.pattern != nullptr ? particle.pattern->texture : nullptr;
}

// Farther first; at one depth one picture's together (fewer draws), then in
// the order of emission. A fixed order for the life of the particles.
bool DrawsBefore(float depthA, const TextureSource* pictureA, std::uint32_t serialA, float depthB,
                 const TextureSource* pictureB, std::uint32_t serialB)
{
    if (depthA != depthB)
        return depthA > depthB;
    if (pictureA != pictureB)
        return std::less<const TextureSource*>()(pictureA, pictureB);
    return serialA < serialB;
}

bool DrawsBefore(const Particle& a, const Particle& b)
{
    return DrawsBefore(DepthKey(a.z), PictureOf(a), a.serial, DepthKey(b.z), PictureOf(b), b.serial);
}

// The twin draws with the current view, the picture on unit 0.
void BindTwin(ShaderSource& twin)
{
    const ViewportView& view = *Renderer::currentView;
    twin.Bind();
    twin.SetUniform("projection", view.projectionMatrix);
    twin.SetUniform("coordinates", view.letterboxMatrix * view.baseMatrix * view.viewMatrix);
    glActiveTexture(GL_TEXTURE0);
    twin.SetUniform("diffuse", 0);
}

// The copies of the quad for the particles from first up to last, uploaded
// at once: each run of one picture is then one draw of some of them.
void UploadCopies(const Particle* first, const Particle* last, MeshCopies& copies, ShaderSource& program)
{
    static std::vector<ParticleInstance> instances;
    instances.clear();
    for (const Particle* particle = first; particle != last; ++particle)
    {
        const Particle& p = *particle;
        const glm::vec3 translation(p.position, p.z);
        const TextureSource* source = TextureOf(p);
        Texture* texture = source != nullptr ? source->diffuse : nullptr;
        // The world matrix only for the mipmap test and a recorder: most pictures need neither.
        if (texture != nullptr && (texture->NeedsMipmaps() || Renderer::drawRecorder != nullptr))
        {
            const glm::mat4 world = WorldOf(translation, p.scale, p.rotation);
            Renderer::PrepareTexture(Renderer::quadMesh, world, texture, Renderer::FrameCell{});
            if (Renderer::drawRecorder != nullptr)
                Renderer::drawRecorder(Renderer::DrawRecord{Renderer::quadMesh, Renderer::FILL, world, texture,
                                                            &program, p.color, Renderer::FrameCell{}});
        }
        instances.push_back(ParticleInstance{glm::vec4(translation, p.rotation), p.scale, p.color});
    }
    Renderer::quadMesh->UploadCopies(copies, instances.data(), sizeof(ParticleInstance), instances.size(),
                                     DescribeParticles);
}
} // namespace

void ParticleManager::SortForDrawing()
{
    // The last frame's order holds but where records were written since:
    // those are taken out, sorted and merged back in. Records that did not
    // move keep their order, unless someone wrote them by hand (then all sort).
    Particle* records = pool.data();
    const std::uint32_t count = liveCount;
    displaced.clear();
    std::uint32_t kept = 0;
    bool inOrder = true;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (moved[i])
        {
            moved[i] = 0;
            displaced.push_back(records[i]);
            continue;
        }
        if (kept > 0 && DrawsBefore(records[i], records[kept - 1]))
            inOrder = false;
        if (kept != i)
            records[kept] = records[i];
        ++kept;
    }
    if (!inOrder)
    {
        displaced.insert(displaced.end(), records, records + kept);
        kept = 0;
    }
    if (displaced.empty())
        return;
    sortKeys.clear();
    for (std::uint32_t i = 0; i < displaced.size(); ++i)
        sortKeys.push_back(SortKey{DepthKey(displaced[i].z), PictureOf(displaced[i]), displaced[i].serial, i});
    std::sort(sortKeys.begin(), sortKeys.end(), [](const SortKey& a, const SortKey& b) {
        return DrawsBefore(a.depth, a.picture, a.serial, b.depth, b.picture, b.serial);
    });
    // From the back, into the room the taken ones left at the end.
    std::uint32_t out = count;
    for (std::size_t taken = sortKeys.size(); taken > 0;)
    {
        const Particle& next = displaced[sortKeys[taken - 1].index];
        if (kept > 0 && DrawsBefore(next, records[kept - 1]))
            records[--out] = records[--kept];
        else
        {
            records[--out] = next;
            --taken;
        }
    }
}

void ParticleManager::Draw()
{
    SortForDrawing();
    if (!Renderer::glLoaded)
        return;
    ShaderSource* program = shader != nullptr && shader->program != 0 ? shader : Renderer::defaultShader;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Drawn back to front and blended, so particles need not hide one another
    // through the depth buffer; what stands in front of them still does.
    glDepthMask(GL_FALSE);
    HV_CHECK_GL();
    if (program != nullptr)
    {
        program->Bind();
        // The default program may carry the last sprite's sheet cell.
        Renderer::ResetFrameUniforms(program);
    }
    // Through the particle program, every particle's copy of the quad goes
    // up at once, and each run of one picture is one draw of the twin.
    ShaderSource* twin = nullptr;
    MeshCopies* copies = nullptr;
    const bool batched = Renderer::batching && program != nullptr && program == shader &&
                         program->GetPath() == kShaderPath && Renderer::currentView != nullptr &&
                         Renderer::InstancedProgram(kBatchVertexPath, twin, copies);
    try
    {
        if (batched)
        {
            BindTwin(*twin);
            UploadCopies(pool.data(), pool.data() + liveCount, *copies, *program);
        }
        for (std::uint32_t i = 0; i < liveCount;)
        {
            TextureSource* texture = TextureOf(pool[i]);
            std::uint32_t end = i + 1;
            // One pattern texture is one picture, whatever TextureOf makes of it.
            while (batched && end < liveCount && PictureOf(pool[end]) == PictureOf(pool[i]))
                ++end;
            if (batched && texture != nullptr && texture->diffuse != nullptr)
            {
                texture->diffuse->Bind();
                Renderer::quadMesh->DrawCopies(*copies, i, end - i);
            }
            else
            {
                if (batched)
                    program->Bind();
                for (; i < end; ++i)
                {
                    const Particle& p = pool[i];
                    DrawParticle(glm::vec3(p.position, p.z), p.scale, p.rotation, p.color, p.pattern->texture, program);
                }
                if (batched)
                    BindTwin(*twin);
            }
            i = end;
        }
    }
    catch (const std::exception&)
    {
        HV_LOG(Logger::WARNING, "Exception thrown in ParticleManager::Draw()");
    }
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    HV_CHECK_GL();
}

void ParticleManager::DrawParticle(const glm::vec3& translation, const glm::vec2& scale, float rotation,
                                   const glm::vec4& tint, TextureSource* texture, ShaderSource* program)
{
    if (!Renderer::glLoaded)
        return;
    if (texture == nullptr || texture->diffuse == nullptr)
        texture = Renderer::defaultTextureSource;
    if (program == nullptr)
        program = Renderer::defaultShader;
    if (program != nullptr)
    {
        // The particle program places the quad from these three.
        program->SetUniform("translation", translation);
        program->SetUniform("scale", scale);
        program->SetUniform("rotation", rotation);
    }
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, WorldOf(translation, scale, rotation), texture, program,
                       tint, Renderer::BIND_TEXTURE);
}

} // namespace Halvern
