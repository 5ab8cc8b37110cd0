#pragma once

#include "Component.h"
#include "EnumNames.h"
#include "Renderer.h"
#include "Tinted.h"

#include <glm/vec4.hpp>
#include <string>

namespace Halvern
{

class ShaderSource;
class TextureSource;
class Transform;

// Draws its object as a textured or plain quad or circle at the Transform's
// matrix: one cell of the texture source's frame grid, multiplied by the tint.
// Game code writes the tint, the frame and the texture directly at run time.
class Sprite : public Component, public Tinted
{
public:
    enum Shape
    {
        RECT = 0,   // the renderer's quad
        CIRCLE = 1, // the renderer's circle
    };

    // Loads nothing: the texture and shader are fetched at Load or Deserialize.
    explicit Sprite(const std::string& texturePath = "", Shape shape = RECT);
    // Same values and resources, no Transform yet; the copy registers its own fields.
    Sprite(const Sprite& other);
    ~Sprite() override;

    // Fetches the texture source and shader named by the two paths.
    void Load() override;
    void Draw() override;
    // A green outline of the object's box.
    void DebugDraw() override;
    // The fields, a "Reload Shader" button and a drop target for texture-source
    // paths; needs an ImGui context.
    void DrawEditor() override;
    // Reads the fields, then fetches the resources their paths name.
    void Deserialize(const JsonValue& value) override;
    Component* Clone() const override;
    float* GetTint() override { return &tint.x; }
    // Finds the object's Transform; throws when there is none.
    void Start() override;

    // Fetches the texture source for the path; on failure the sprite draws
    // with the default texture source and the path is cleared.
    void SetTextureSource(const std::string& path);
    // The same for the shader.
    void SetShaderSource(const std::string& path);
    // For run-time picture changes: warns and ignores an empty path or the
    // current one.
    void SetTexture(const std::string& path);
    // Shows that cell of the grid; a frame past the last cell shows the last.
    void SetFrame(unsigned frame);

    // The sprite-sheet uniforms for the current frame of a columns x rows grid.
    using FrameUniforms = Renderer::FrameCell;
    static FrameUniforms FrameCell(unsigned frame, unsigned columns, unsigned rows);

    // ImGui drag-and-drop payload type whose data is a texture-source path
    // (no terminating zero needed).
    static constexpr const char* kTextureDropType = "TextureSourcePath";

    unsigned currentFrame = 0;
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    Shape shape = RECT;
    Renderer::RenderMode fillMode = Renderer::FILL;
    // Owned by the ResourceManager; null means the renderer's default.
    TextureSource* textureSource = nullptr;
    ShaderSource* shader = nullptr;
    // Found at Start; not owned.
    Transform* transform = nullptr;
    std::string textureDir;
    std::string shaderDir;

private:
    void RegisterFields();
    void DropTexture(const std::string& path);

    // A grid without cells is reported once per sprite, not every frame.
    bool emptyGridReported = false;
};

template <>
struct EnumNames<Sprite::Shape>
{
    static constexpr const char* typeName = "enum Halvern::Sprite::Shape";
    static constexpr EnumName<Sprite::Shape> names[] = {HV_ENUM_NAME(Sprite, RECT), HV_ENUM_NAME(Sprite, CIRCLE)};
};

} // namespace Halvern
