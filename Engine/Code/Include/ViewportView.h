#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace Halvern
{

class Texture;
class Window;

// One render target with the camera that looks into it.
class ViewportView
{
public:
    ViewportView(float width, float height, float aspectRatio);
    ~ViewportView();

    ViewportView(const ViewportView&) = delete;
    ViewportView& operator=(const ViewportView&) = delete;

    void Resize(float width, float height);
    void UpdateLetterbox();
    void UpdateViewMatrix();
    void Bind();
    // Attaches a texture of the view's pixel size as the next colour target
    // (kind 0, the only kind), making the framebuffer and, unless the view
    // needs no depth, its depth-stencil renderbuffer on first use (one for
    // every view of that size, as each pass clears it first). The texture
    // stays its owner's.
    void AttachTexture(int kind, Texture* texture);

    // Maps a window point into the world seen through this view.
    // Mode 1: cursor pixels (origin top-left, y down); mode 2: pixels from bottom-left.
    glm::vec4 ScreenToWorld(glm::vec4 point, int mode) const;
    glm::vec3 PixelSizeToWorld(glm::vec3 v) const;
    // The largest area of the view's aspect inside the window, as a matrix.
    glm::mat4 WindowLetterboxMatrix() const;

    bool fixedAspect = false;
    float width = 0.0f;
    float height = 0.0f;
    float drawnWidth = 0.0f;
    float drawnHeight = 0.0f;
    float aspectRatio = 0.0f;
    glm::vec2 letterboxOffset{0.0f};
    unsigned framebuffer = 0;
    unsigned renderbuffer = 0;
    unsigned attachmentCount = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    glm::vec2 scissorMin{0.0f};
    glm::vec2 scissorMax{0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 cameraPosition{0.0f};
    float cameraRotation = 0.0f;
    float cameraZoom = 1.0f;
    glm::mat4 letterboxMatrix{1.0f};
    glm::mat4 baseMatrix{1.0f};
    glm::mat4 viewMatrix{1.0f};
    glm::mat4 projectionMatrix{1.0f};
    std::vector<Texture*> attachedTextures;
    Window* window = nullptr;
    // False for targets that only ever receive full-screen passes: no
    // depth-stencil renderbuffer is made for them. Set before the first attachment.
    bool needsDepth = true;
    // For a target that may never be drawn into: its textures get their storage
    // and the framebuffer is made when the view is first bound (a resize to
    // another size gives the textures storage before that). Set before the
    // first attachment.
    bool deferStorage = false;

    // Gives back the framebuffer, its share of the depth and the attached
    // textures' storage; the next Bind makes them again, empty.
    void ReleaseStorage();

    // Forgets the shared depth-stencil renderbuffers: their context is ending.
    static void ForgetSharedDepth();

private:
    void StorePixelSize();
    // The shared depth of the view's pixel size, and the generation of the
    // shared set it came from (a view outliving its context gives back nothing).
    void AcquireDepth();
    void ReleaseDepth();
    // The framebuffer and its share of the depth, deleted.
    void ReleaseFramebuffer();
    unsigned depthGeneration = 0;
    // The GL side of an attachment: the texture's storage, the framebuffer
    // (and depth) on first use, the colour attachment.
    void AttachToFramebuffer(Texture* texture);
};

} // namespace Halvern
