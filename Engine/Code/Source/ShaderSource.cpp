/*
 * Turns the source files named for each shader stage into a linked GL program and sets its
 * uniforms. Deserialize collects the paths, Load reads, compiles and links them, and Bind makes
 * the program current for the uniform setters. Each looked-up uniform is cached with its location
 * and last value, so repeated names and unchanged values cost little; DeleteProgram clears that
 * cache with the program. While Renderer::glLoaded is false, Load still reads the files but makes
 * no GL calls.
 */
#include "ShaderSource.h"

#include "FilePath.h"
#include "Logger.h"
#include "Renderer.h"

#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Halvern
{

namespace
{
// Zero is no GL shader type, so Load takes it as a stage it cannot compile.
GLenum GLStage(ShaderSource::Stage stage)
{
    switch (stage)
    {
    case ShaderSource::VERTEX: return GL_VERTEX_SHADER;
    case ShaderSource::FRAGMENT: return GL_FRAGMENT_SHADER;
    default: return 0;
    }
}

// "[ERROR]: " and the GL log, straight to the console after what the Logger holds.
void PrintConsoleError(const char* log)
{
    Logger* logger = Logger::GetInstance();
    logger->Flush();
    std::fprintf(logger->console, "[ERROR]: %s\n", log);
    std::fflush(logger->console);
}

// The shaders made so far by one Load, deleted however it ends.
struct ShaderList
{
    std::vector<GLuint> ids;
    ~ShaderList()
    {
        if (!Renderer::glLoaded)
            return;
        for (GLuint id : ids)
            glDeleteShader(id);
    }
};
} // namespace

ShaderSource::ShaderSource(const std::string& path) : Resource(path) {}

ShaderSource::~ShaderSource()
{
    DeleteProgram();
    stages.clear();
}

void ShaderSource::DeleteProgram()
{
    if (program && Renderer::glLoaded)
    {
        glDeleteProgram(program);
        HV_CHECK_GL();
    }
    // Zero means no program, which makes Find return null and the setters do nothing.
    program = 0;
    // Locations and values belong to the program.
    uniforms.clear();
}

void ShaderSource::Deserialize(const JsonValue& value)
{
    if (!value.IsObject())
    {
        HV_LOG(Logger::ERROR, "The shader source ", Logger::Quoted(path), " does not hold an object of shader stages!");
        return;
    }
    // Entries are added to those already held: a stage absent here keeps its path, and a repeated
    // key leaves the last one.
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
    {
        const std::string_view key(member->name.GetString(), member->name.GetStringLength());
        // The position indexes the names table and may differ from the enum value, hence the
        // lookup of value below.
        const int position = EnumPositionOf<Stage>(key);
        if (position >= 0 && member->value.IsString())
            stages[EnumNames<Stage>::names[position].value] =
                std::string(member->value.GetString(), member->value.GetStringLength());
        else
            HV_LOG(Logger::WARNING, "Failed to add the shader stage: \"", key, "\"!");
    }
}

void ShaderSource::Serialize(JsonValue& target, JsonAllocator& allocator)
{
    if (!target.IsObject())
        target.SetObject();
    // In stage order, so the text does not depend on the map's.
    for (const EnumName<Stage>& entry : EnumNames<Stage>::names)
    {
        const auto found = stages.find(entry.value);
        if (found == stages.end())
            continue;
        const std::string& stagePath = found->second;
        // StringRef copies no text. The JSON points into stages, so it must be written out before
        // a path changes or this object goes.
        target.AddMember(rapidjson::StringRef(entry.name),
                         JsonValue(rapidjson::StringRef(stagePath.c_str(), stagePath.size())), allocator);
    }
}

void ShaderSource::Load()
{
    // The old program goes first, so a failure further down leaves none rather than a stale one.
    DeleteProgram();
    sources.clear();
    if (stages.size() < 2)
        HV_FAIL_AS("Attempted to load a shader with missing important shader stages.",
                   "Attempted to load a shader with missing important shader stages.");

    ShaderList shaders;
    for (const auto& [stage, stagePath] : stages)
    {
        HV_LOG(Logger::INFO, "Attempting to compile : ", Logger::Quoted(stagePath));
        const GLenum type = GLStage(stage);
        if (type == 0)
            HV_FAIL_AS("Failed to find the shader type for " + Logger::Quoted(stagePath) + ".", "Invalid shader type");
        std::string text;
        if (!ReadWholeFile(stagePath, text))
            HV_FAIL_AS("Failed to read the source file for: " + Logger::Quoted(stagePath) + ".",
                       "Failed to read the source file for: " + stagePath);
        sources[stage] = text;
        // Tested after the read, so a missing file is reported even without GL.
        if (!Renderer::glLoaded)
            continue;

        const GLuint shader = glCreateShader(type);
        shaders.ids.push_back(shader);
        const char* sourceText = text.c_str();
        // With no lengths given, GL reads the text up to its NUL.
        glShaderSource(shader, 1, &sourceText, nullptr);
        glCompileShader(shader);
        HV_CHECK_GL();
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled == GL_FALSE)
        {
            // Holds up to 511 characters and a NUL; GL cuts off a longer log.
            char log[512] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            PrintConsoleError(log);
            HV_FAIL_AS("Failed to compile the shader (" + stagePath + "): " + Logger::Quoted(log),
                       "Failed to compile shader");
        }
        HV_CHECK_GL();
    }
    if (!Renderer::glLoaded)
        return;

    const GLuint linked = glCreateProgram();
    for (GLuint shader : shaders.ids)
        glAttachShader(linked, shader);
    glLinkProgram(linked);
    HV_CHECK_GL();
    GLint status = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &status);
    if (status == GL_FALSE)
    {
        char log[512] = {};
        glGetProgramInfoLog(linked, sizeof log, nullptr, log);
        // Neither ShaderList nor the member owns the new program yet, so it is deleted by hand.
        glDeleteProgram(linked);
        PrintConsoleError(log);
        HV_FAIL_AS("Failed to link the program: " + Logger::Quoted(log), "Failed to link shader");
    }
    program = linked;
    HV_CHECK_GL();
    // Detached so the shader objects go now rather than with the program.
    for (GLuint shader : shaders.ids)
        glDetachShader(program, shader);
    HV_LOG(Logger::INFO, "Finished compiling and linking the program.");
    HV_CHECK_GL();
}

void ShaderSource::Bind()
{
    if (!Renderer::glLoaded)
        return;
    // Without a loaded program this binds 0, so no program is current.
    glUseProgram(program);
    HV_CHECK_GL();
}

namespace
{
// The one call in which the setters differ.
void Upload(int location, float value)
{
    glUniform1f(location, value);
}
void Upload(int location, int value)
{
    glUniform1i(location, value);
}
void Upload(int location, const glm::vec2& value)
{
    glUniform2fv(location, 1, glm::value_ptr(value));
}
void Upload(int location, const glm::vec3& value)
{
    glUniform3fv(location, 1, glm::value_ptr(value));
}
void Upload(int location, const glm::vec4& value)
{
    glUniform4fv(location, 1, glm::value_ptr(value));
}
void Upload(int location, const glm::mat4& value)
{
    // glm stores matrices by column as GL expects, so no transpose is asked for.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
} // namespace

// Null means GL or the program is absent. A name the program lacks still gets an entry, with
// location -1, so GL is asked once. The pointer leads into uniforms, so use it before the next
// Find or DeleteProgram.
ShaderSource::Uniform* ShaderSource::Find(const char* uniform)
{
    if (!Renderer::glLoaded || !program)
        return nullptr;
    // Callers name uniforms with literals: the text asked by last time is
    // found by its address, and checked, before any name is measured.
    for (Uniform& entry : uniforms)
        if (entry.askedBy == uniform && std::strcmp(entry.name.c_str(), uniform) == 0)
            return &entry;
    // Lengths first: most entries are told apart without comparing text.
    const std::string_view name(uniform);
    for (Uniform& entry : uniforms)
        if (std::string_view(entry.name) == name)
        {
            // Equal text from another address moves the shortcut to that address.
            entry.askedBy = uniform;
            return &entry;
        }
    // Names are few per program; asking GL for each once saves a string
    // lookup in the driver on every draw.
    uniforms.push_back(Uniform{uniform, glGetUniformLocation(program, uniform)});
    uniforms.back().askedBy = uniform;
    return &uniforms.back();
}

template <typename T>
void ShaderSource::SetUniform(const char* uniform, const T& value)
{
    Uniform* entry = Find(uniform);
    if (entry == nullptr || entry->location < 0)
        return;
    if constexpr (std::is_same_v<T, glm::vec2>)
    {
        // Recorded before the unchanged test: after RememberUniform stored another vector, a
        // repeat of the held one must still replace it.
        entry->hasVec2 = true;
        entry->vec2 = value;
    }
    // The value is the program's: sent again only when it changes, and
    // known only when it went to this program.
    static_assert(sizeof(T) <= sizeof(entry->held));
    // The glUniform calls reach the current program, which may be another one if Bind was not
    // called.
    GLint bound = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    const bool ours = static_cast<GLuint>(bound) == program;
    // Bytes are compared: -0.0f after 0.0f counts as a change and is sent.
    if (ours && entry->heldSize == sizeof(T) && std::memcmp(entry->held, &value, sizeof(T)) == 0)
        return;
    Upload(entry->location, value);
    if (ours)
        std::memcpy(entry->held, &value, sizeof(T));
    // Size 0 matches no type, so after an upload to another program the next call sends again.
    entry->heldSize = ours ? sizeof(T) : 0;
    HV_CHECK_GL();
}

// The types callers may use; a further one needs an Upload overload, a line here and room in held.
template void ShaderSource::SetUniform<float>(const char*, const float&);
template void ShaderSource::SetUniform<int>(const char*, const int&);
template void ShaderSource::SetUniform<glm::vec2>(const char*, const glm::vec2&);
template void ShaderSource::SetUniform<glm::vec3>(const char*, const glm::vec3&);
template void ShaderSource::SetUniform<glm::vec4>(const char*, const glm::vec4&);
template void ShaderSource::SetUniform<glm::mat4>(const char*, const glm::mat4&);

// Records a vector for LastUniform without sending it, even where the location is -1.
void ShaderSource::RememberUniform(const char* uniform, const glm::vec2& value)
{
    if (Uniform* entry = Find(uniform))
    {
        entry->hasVec2 = true;
        entry->vec2 = value;
    }
}

// Answers from the cache alone; on false the output is untouched, as happens for each name after
// DeleteProgram.
bool ShaderSource::LastUniform(const char* uniform, glm::vec2& value) const
{
    for (const Uniform& entry : uniforms)
        if (entry.hasVec2 && std::string_view(entry.name) == uniform)
        {
            value = entry.vec2;
            return true;
        }
    return false;
}

} // namespace Halvern
