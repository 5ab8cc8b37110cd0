#include "ParticleManager.h"

#include "Logger.h"
#include "Parser.h"
#include "ParticleEmitter.h"
#include "ParticlePattern.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "TextureSource.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace Halvern
{

ParticleManager::ParticleManager() : HalvernObject("ParticleManager"), pool(kPoolSize) {}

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
        Parser::Read(pattern.get(), parser.root);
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
    ++liveCount;
}

void ParticleManager::Update(float dt)
{
    // liveCount is read again each time round: what the behaviours emit is
    // updated in this same pass. The pool never moves, so `p` stays valid.
    for (std::uint32_t i = 0; i < liveCount; ++i)
    {
        Particle& p = pool[i];
        p.age += dt;
        p.frameTime = dt;
        if (p.pattern == nullptr)
        {
            // Only a record written by hand has none; it has nothing to run.
            p.dead = true;
            continue;
        }
        const ParticlePattern::Behaviors& behaviors = p.pattern->behaviors;
        behaviors.transparency(p, nullptr);
        behaviors.colorOverTime(p, nullptr);
        behaviors.existence(p, nullptr);
        behaviors.movement(p, nullptr);
        behaviors.rotationOverTime(p, nullptr);
        behaviors.sizeOverTime(p, nullptr);
        behaviors.specialUpdate(p, nullptr);
    }
    RemoveDead();
}

void ParticleManager::RemoveDead()
{
    // The last live record fills each hole, so nothing else moves.
    for (std::uint32_t i = 0;; ++i)
    {
        while (liveCount > 0 && pool[liveCount - 1].dead)
            --liveCount;
        if (i >= liveCount)
            break;
        if (pool[i].dead)
        {
            pool[i] = pool[liveCount - 1];
            --liveCount;
        }
    }
}

void ParticleManager::Draw()
{
    std::sort(pool.begin(), pool.begin() + liveCount, [](const Particle& a, const Particle& b) { return a.z > b.z; });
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
    try
    {
        for (std::uint32_t i = 0; i < liveCount; ++i)
        {
            const Particle& p = pool[i];
            DrawParticle(glm::vec3(p.position, p.z), p.scale, p.rotation, p.color, p.pattern->texture, program);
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
    // The same placement as a world matrix, for a program that reads one.
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    const glm::mat4 world(glm::vec4(c * scale.x, s * scale.x, 0.0f, 0.0f),
                          glm::vec4(-s * scale.y, c * scale.y, 0.0f, 0.0f), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f),
                          glm::vec4(translation, 1.0f));
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::FILL, world, texture, program, tint, Renderer::BIND_TEXTURE);
}

} // namespace Halvern
