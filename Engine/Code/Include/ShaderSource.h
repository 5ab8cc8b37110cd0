#pragma once

#include "EnumNames.h"
#include "Resource.h"

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>

namespace Halvern
{

// One OpenGL program, described by a shader-source file (".hvs") that names a
// GLSL file per stage. Without OpenGL the stage texts are read and kept, and
// nothing is compiled.
class ShaderSource : public Resource
{
public:
    enum Stage
    {
        INVALID = 0,
        VERTEX = 1,
        FRAGMENT = 2,
    };

    explicit ShaderSource(const std::string& path);
    ~ShaderSource() override;

    ShaderSource(const ShaderSource&) = delete;
    ShaderSource& operator=(const ShaderSource&) = delete;

    // Reads, compiles and links the stages into a new program; throws on
    // missing or unknown stages, unreadable files and GLSL errors, leaving
    // no GL object behind.
    void Load() override;
    // The file's object: one member per stage, stage name to GLSL path.
    void Deserialize(const JsonValue& value) override;
    void Serialize(JsonValue& target, JsonAllocator& allocator) override;
    void Bind() override;

    // Set on the bound program; a name the program lacks is skipped quietly.
    void SetUniform(const char* uniform, float value);
    void SetUniform(const char* uniform, int value);
    void SetUniform(const char* uniform, const glm::vec2& value);
    void SetUniform(const char* uniform, const glm::vec3& value);
    void SetUniform(const char* uniform, const glm::vec4& value);
    void SetUniform(const char* uniform, const glm::mat4& value);

    unsigned program = 0;
    std::unordered_map<Stage, std::string> stages;
    // The GLSL text of each stage as last read by Load.
    std::unordered_map<Stage, std::string> sources;

private:
    void DeleteProgram();
    // The uniform's location in the program; -1 when there is none or no program.
    int Location(const char* uniform) const;
};

template <>
struct EnumNames<ShaderSource::Stage>
{
    static constexpr const char* typeName = "enum Halvern::ShaderSource::Stage";
    static constexpr EnumName<ShaderSource::Stage> names[] = {
        HV_ENUM_NAME(ShaderSource, INVALID), HV_ENUM_NAME(ShaderSource, VERTEX), HV_ENUM_NAME(ShaderSource, FRAGMENT)};
};

} // namespace Halvern
