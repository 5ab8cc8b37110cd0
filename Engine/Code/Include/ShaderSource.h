#pragma once

#include "EnumNames.h"
#include "Resource.h"

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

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

    // The shader every space draws with unless its settings name another.
    static constexpr const char* kDefaultPath = "Assets/Shaders/Default.hvs";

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
    // T is one of float, int, glm::vec2, glm::vec3, glm::vec4 and glm::mat4.
    template <typename T>
    void SetUniform(const char* uniform, const T& value);
    // The value last given to the uniform through SetUniform or
    // RememberUniform since the program was linked; false when it was given
    // none (GL holds zeros then).
    bool LastUniform(const char* uniform, glm::vec2& value) const;
    // Records the value as the uniform's last without telling GL: for draws
    // queued by the renderer, which sends it once they are drawn.
    void RememberUniform(const char* uniform, const glm::vec2& value);

    unsigned program = 0;
    std::unordered_map<Stage, std::string> stages;
    // The GLSL text of each stage as last read by Load.
    std::unordered_map<Stage, std::string> sources;

private:
    // A uniform asked for by name: its location (looked up once per program)
    // and the last vec2 given to it, read back when draws are batched.
    struct Uniform
    {
        std::string name;
        int location = -1;
        bool hasVec2 = false;
        glm::vec2 vec2{0.0f};
        // The text the name was last asked by; only a hint, the name is checked.
        const char* askedBy = nullptr;
        // The value the program holds, as last uploaded to it.
        unsigned char held[64] = {};
        unsigned char heldSize = 0;
    };

    void DeleteProgram();
    // The uniform's entry, looked up on the program the first time; null
    // while there is no program.
    Uniform* Find(const char* uniform);

    std::vector<Uniform> uniforms;
};

template <>
struct EnumNames<ShaderSource::Stage>
{
    static constexpr const char* typeName = "enum Halvern::ShaderSource::Stage";
    static constexpr EnumName<ShaderSource::Stage> names[] = {
        HV_ENUM_NAME(ShaderSource, INVALID), HV_ENUM_NAME(ShaderSource, VERTEX), HV_ENUM_NAME(ShaderSource, FRAGMENT)};
};

} // namespace Halvern
