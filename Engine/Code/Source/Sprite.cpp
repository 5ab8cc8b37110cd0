/*
 * Draws a textured rectangle or circle at the owner's transform, showing one cell of a sprite
 * sheet. The texture and shader paths are registered fields, and Load and Deserialize turn them
 * into resource pointers through the two Set...Source methods. Start has to find the transform
 * before Draw or DebugDraw will draw. Draw then picks a program and a mesh, works out the current
 * frame's cell and passes everything to the Renderer.
 */
#include "Sprite.h"

#include "GameObject.h"
#include "Logger.h"
#include "Mesh.h"
#include "ResourceManager.h"
#include "SerializeField.h"
#include "ShaderSource.h"
#include "TextureSource.h"
#include "Transform.h"

#include <exception>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

namespace Halvern
{

namespace
{
constexpr glm::vec4 kOutlineTint(0.1f, 1.0f, 0.1f, 1.0f);

// The resource for the path, or null when it cannot be had; the
// ResourceManager and the resource have logged why.
template <typename T>
T* Fetch(const std::string& path)
{
    try
    {
        return ResourceManager::GetInstance()->Get<T>(path);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
} // namespace

Sprite::Sprite(const std::string& texturePath, Shape shape) : Component("Sprite"), shape(shape), textureDir(texturePath)
{
    RegisterFields();
}

// The transform is left out, so the copy needs its own Start. Fields are registered by address,
// which is why the copy registers its own members instead of taking over the other's list.
Sprite::Sprite(const Sprite& other)
    : Component(other), currentFrame(other.currentFrame), tint(other.tint), shape(other.shape),
      fillMode(other.fillMode), textureSource(other.textureSource), shader(other.shader), textureDir(other.textureDir),
      shaderDir(other.shaderDir)
{
    RegisterFields();
}

Sprite::~Sprite() = default;

void Sprite::RegisterFields()
{
    AddField("currentFrame", &currentFrame);
    AddField("tint", glm::value_ptr(tint), 4);
    AddField("shape", &shape);
    AddField("fillMode", &fillMode);
    AddField("textureDir", &textureDir);
    AddField("shaderDir", &shaderDir);
}

Component* Sprite::Clone() const
{
    return new Sprite(*this);
}

void Sprite::Load()
{
    SetTextureSource(textureDir);
    SetShaderSource(shaderDir);
}

void Sprite::Deserialize(const JsonValue& value)
{
    // The base call has to come first, since the two paths read below are registered fields.
    Component::Deserialize(value);
    SetTextureSource(textureDir);
    SetShaderSource(shaderDir);
}

void Sprite::Start()
{
    transform = GetOwner() != nullptr ? GetOwner()->RequireComponent<Transform>() : nullptr;
}

// Load and Deserialize pass textureDir itself as the path, so it may be cleared only after the
// last use of path. A failed fetch leaves both the pointer and the path empty, so SetTexture
// accepts a second try with the same path.
void Sprite::SetTextureSource(const std::string& path)
{
    textureDir = path;
    textureSource = Fetch<TextureSource>(path);
    if (textureSource == nullptr)
        textureDir.clear();
}

void Sprite::SetShaderSource(const std::string& path)
{
    shaderDir = path;
    shader = Fetch<ShaderSource>(path);
    if (shader == nullptr)
        shaderDir.clear();
}

void Sprite::SetTexture(const std::string& path)
{
    if (path.empty())
    {
        HV_LOG(Logger::WARNING, "Attempted to a Sprite texture source with a blank directory.");
        return;
    }
    if (path == textureDir)
    {
        HV_LOG(Logger::WARNING, "Attempted to set the same texture as the one present.");
        return;
    }
    SetTextureSource(path);
}

void Sprite::SetFrame(unsigned frame)
{
    if (textureSource == nullptr)
        return;
    const unsigned cells = textureSource->columns * textureSource->rows;
    // With a zero grid, cells - 1 would wrap round to the largest unsigned value and let every
    // frame through.
    if (textureSource->columns == 0 || textureSource->rows == 0)
    {
        currentFrame = 0;
        HV_LOG(Logger::WARNING, "This sprite doesn't have any frames to show");
        return;
    }
    if (frame <= cells - 1)
    {
        currentFrame = frame;
        return;
    }
    // Too high a frame is clamped to the last cell: on a 4 by 2 sheet, frame 9 becomes 7.
    currentFrame = cells - 1;
    HV_LOG(Logger::WARNING, "This sprite tried to show frame ", frame, " where there are ", cells, " frames.");
}

// Gives a cell's size and its lower-left corner as fractions of the image. With 4 columns and 2
// rows, frame 5 is column 1 of the lower row: size (0.25, 0.5), corner (0.25, 0). Both counts must
// be above zero, which Draw checks before calling.
Sprite::FrameUniforms Sprite::FrameCell(unsigned frame, unsigned columns, unsigned rows)
{
    // Frame 0 is the image's top-left cell; the texture's first row is the image's bottom.
    const float width = 1.0f / static_cast<float>(columns);
    const float height = 1.0f / static_cast<float>(rows);
    return {glm::vec2(width, height), glm::vec2(static_cast<float>(frame % columns) * width,
                                                1.0f - static_cast<float>(frame / columns + 1) * height)};
}

void Sprite::Draw()
{
    if (transform == nullptr || !Renderer::glLoaded)
        return;
    const glm::mat4 world = transform->GetMatrix();
    // A shader whose program was lost (a failed reload) counts as none.
    ShaderSource* program = shader != nullptr && shader->program != 0 ? shader : Renderer::defaultShader;
    // A shape other than these two gives no mesh, and Draw then returns without drawing.
    Mesh* mesh = shape == RECT ? Renderer::quadMesh : shape == CIRCLE ? Renderer::circleMesh : nullptr;
    if (program == nullptr || mesh == nullptr)
    {
        // Nothing to set uniforms on, or nothing to draw; the renderer reports a missing shader.
        if (mesh != nullptr)
            Renderer::DrawMesh(mesh, fillMode, world, textureSource, nullptr, tint, Renderer::BIND_ALL);
        return;
    }
    // The default texture source, or a grid without cells: the whole image,
    // whatever sprite sheet this program drew before.
    Renderer::FrameCell cell;
    if (textureSource != nullptr && textureSource->columns != 0 && textureSource->rows != 0)
    {
        cell = FrameCell(currentFrame, textureSource->columns, textureSource->rows);
    }
    else if (textureSource != nullptr && !emptyGridReported)
    {
        // Draw would otherwise log the same error on each call.
        emptyGridReported = true;
        HV_LOG(Logger::ERROR, "The texture source \"", textureSource->GetPath(), "\" has a grid of ",
               textureSource->columns, " columns and ", textureSource->rows,
               " rows; the sprite shows the whole image.");
    }
    Renderer::DrawMesh(mesh, fillMode, world, textureSource, program, tint, Renderer::BIND_ALL, cell);
}

// Outlines the quad mesh whatever the sprite's shape, so a circle shows its surrounding box.
void Sprite::DebugDraw()
{
    if (transform == nullptr)
        return;
    Renderer::ResetFrameUniforms();
    Renderer::DrawMesh(Renderer::quadMesh, Renderer::OUTLINE, transform->GetMatrix(), Renderer::defaultTextureSource,
                       Renderer::defaultShader, kOutlineTint, Renderer::BIND_ALL);
}

void Sprite::DrawEditor()
{
    if (!SerializeField::EditorActive())
        return;
    // The object's address keeps equal button labels in different components from sharing an ImGui
    // id.
    ImGui::PushID(this);
    Component::DrawEditor();
    // The button is tested first so that it is still shown when there is no shader.
    if (ImGui::Button("Reload Shader") && shader != nullptr)
    {
        // Load can throw, and catching it here keeps a broken shader from ending the editor's
        // frame.
        try
        {
            shader->Load();
        }
        catch (const std::exception& error)
        {
            HV_LOG(Logger::ERROR, "Failed to reload the shader \"", shaderDir, "\": ", error.what());
        }
    }
    ImGui::Button("Drop a texture source here");
    if (ImGui::BeginDragDropTarget())
    {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kTextureDropType))
            DropTexture(std::string(static_cast<const char*>(payload->Data), payload->DataSize));
        // ImGui wants this call only when BeginDragDropTarget returned true.
        ImGui::EndDragDropTarget();
    }
    ImGui::PopID();
}

// Cuts the payload at its first zero byte, so the six bytes of "a.png" and its terminator give
// five characters. Without a zero, find returns npos and the whole string is kept.
void Sprite::DropTexture(const std::string& path)
{
    // A payload may carry its terminating zero.
    const std::string trimmed = path.substr(0, path.find('\0'));
    HV_LOG(Logger::INFO, "Dropping the texture source with path: \"", trimmed, "\".");
    SetTexture(trimmed);
}

} // namespace Halvern
