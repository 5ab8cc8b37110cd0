/*
 * Each view renders into its own framebuffer, built from the colour textures attached to it plus,
 * when it needs depth, a renderbuffer shared with views of the same pixel size. AttachTexture
 * checks and records textures, while AttachToFramebuffer makes the GL objects, either at once or
 * at the first Bind after storage was deferred or released. Resize keeps texture storage, the
 * depth share, letterbox and projection in step with the view's size. The letterbox, base and view
 * matrices are then inverted to turn screen points and sizes into world ones.
 */
#include "ViewportView.h"

#include "Engine.h"
#include "Logger.h"
#include "Renderer.h"
#include "Texture.h"
#include "Window.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <stdexcept>
#include <utility>

namespace Halvern
{

namespace
{
// Depth-stencil storage shared by every view of one size. A view's depth
// lives for one pass only (each pass clears it first, and the views are drawn
// one after another), so one renderbuffer serves them all and each space no
// longer holds a whole screen of depth of its own.
struct SharedDepth
{
    // 0 means the storage has not been made yet.
    GLuint name = 0;
    int users = 0;
};

struct SharedDepths
{
    std::map<std::pair<int, int>, SharedDepth> bySize;
    // Starts at 1, so a view that never took a share holds generation 0.
    unsigned generation = 1;
};

SharedDepths& Depths()
{
    // Built on the first call, so a view made during static initialization elsewhere still finds
    // it ready.
    static SharedDepths depths;
    return depths;
}
} // namespace

// Drops the entries without deleting any GL name. Raising the generation makes shares that views
// still hold stale: one taken at generation 1 is ignored once the count is 2, so its release can't
// touch a newer renderbuffer that happens to have the same name.
void ViewportView::ForgetSharedDepth()
{
    Depths().bySize.clear();
    ++Depths().generation;
}

void ViewportView::AcquireDepth()
{
    // The lookup inserts an entry with name 0 for a size not seen before, and that is what
    // triggers the creation below. The stored pixel size must be current before this runs.
    SharedDepth& depth = Depths().bySize[{pixelWidth, pixelHeight}];
    if (depth.name == 0)
    {
        glGenRenderbuffers(1, &depth.name);
        glBindRenderbuffer(GL_RENDERBUFFER, depth.name);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, pixelWidth, pixelHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    ++depth.users;
    renderbuffer = depth.name;
    depthGeneration = Depths().generation;
}

// Finds the share by its GL name and not by size, because Resize has already stored the new pixel
// size when it gets here.
void ViewportView::ReleaseDepth()
{
    if (renderbuffer != 0 && depthGeneration == Depths().generation)
    {
        auto& bySize = Depths().bySize;
        for (auto it = bySize.begin(); it != bySize.end(); ++it)
            if (it->second.name == renderbuffer)
            {
                // The last user deletes the storage and its entry, so a later view of this size
                // starts afresh.
                if (--it->second.users <= 0)
                {
                    glDeleteRenderbuffers(1, &it->second.name);
                    bySize.erase(it);
                }
                break;
            }
    }
    renderbuffer = 0;
}

ViewportView::ViewportView(float width, float height, float aspectRatio)
    : width(width), height(height), aspectRatio(aspectRatio), scissorMax(width, height),
      window(Engine::GetInstance()->window)
{
    Resize(width, height);
    // Resize stores the pixel size only when GL is loaded; this covers a view made earlier, whose
    // textures are still checked against that size.
    StorePixelSize();
}

ViewportView::~ViewportView()
{
    if (!Renderer::glLoaded)
        return;
    ReleaseFramebuffer();
    HV_CHECK_GL();
}

void ViewportView::ReleaseFramebuffer()
{
    ReleaseDepth();
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
}

void ViewportView::StorePixelSize()
{
    // Rounds exactly as Resize does, so its change test compares like with like: 719.6 is stored
    // as 720.
    pixelWidth = static_cast<int>(std::lround(width));
    pixelHeight = static_cast<int>(std::lround(height));
}

void ViewportView::Resize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
    UpdateLetterbox();
    if (Renderer::glLoaded)
    {
        const int newPixelWidth = static_cast<int>(std::lround(width));
        const int newPixelHeight = static_cast<int>(std::lround(height));
        // Storage of the size there is already stays, pictures and all.
        const bool changed = newPixelWidth != pixelWidth || newPixelHeight != pixelHeight;
        // Same GL names, new storage: they stay attached.
        if (changed)
            for (Texture* texture : attachedTextures)
                texture->Resize(newPixelWidth, newPixelHeight);
        StorePixelSize();
        if (renderbuffer && changed)
        {
            // The old share goes first, since AcquireDepth overwrites the renderbuffer name and
            // the old count could then never be lowered.
            ReleaseDepth();
            AcquireDepth();
            // The current binding is put back afterwards, so resizing one view doesn't redirect
            // drawing that is under way in another.
            GLint bound = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        }
        HV_CHECK_GL();
    }
    projectionMatrix = glm::mat4(1.0f);
    // Maps a centred span of the view's size to clip space: at width 1280, x = 640 lands on 1.
    // Depth is scaled by 0.01, so z from -100 to 100 stays inside the clip range.
    projectionMatrix[0][0] = 2.0f / width;
    projectionMatrix[1][1] = 2.0f / height;
    projectionMatrix[2][2] = 0.01f;
}

void ViewportView::UpdateLetterbox()
{
    if (fixedAspect)
    {
        // Tries the full height first and falls back to the full width when that is too wide. A
        // 1000x1000 view with aspect 2 would need a width of 2000, so it draws 1000x500 with an
        // offset of (0, 250).
        drawnHeight = height;
        drawnWidth = aspectRatio * height;
        if (width < drawnWidth)
        {
            drawnWidth = width;
            drawnHeight = width / aspectRatio;
        }
        letterboxOffset = glm::vec2((width - drawnWidth) / 2.0f, (height - drawnHeight) / 2.0f);
    }
    else
    {
        drawnWidth = width;
        drawnHeight = height;
        letterboxOffset = glm::vec2(0.0f);
    }
    letterboxMatrix = glm::mat4(1.0f);
    letterboxMatrix[0][0] = drawnWidth / 2.0f;
    letterboxMatrix[1][1] = drawnHeight / 2.0f;
}

void ViewportView::UpdateViewMatrix()
{
    // Each GLM call multiplies on the right, so a point is rotated first, then zoomed, then moved.
    // The camera position is therefore in zoomed units: with zoom 2, no rotation and camera x 10,
    // a point at x = 5 ends at 0.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(-cameraPosition.x, -cameraPosition.y, 1.0f));
    m = glm::scale(m, glm::vec3(cameraZoom, cameraZoom, 1.0f));
    viewMatrix = glm::rotate(m, -cameraRotation, glm::vec3(0.0f, 0.0f, 1.0f));
}

void ViewportView::Bind()
{
    if (!Renderer::glLoaded)
        return;
    // Deferred, or given back: made now, at the first draw into it.
    if (framebuffer == 0)
        for (Texture* texture : attachedTextures)
            AttachToFramebuffer(texture);
    // A view without textures still has framebuffer 0 here and so draws into the window itself.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    HV_CHECK_GL();
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glScissor(static_cast<GLint>(scissorMin.x), static_cast<GLint>(scissorMin.y),
              static_cast<GLsizei>(scissorMax.x - scissorMin.x), static_cast<GLsizei>(scissorMax.y - scissorMin.y));
    HV_CHECK_GL();
}

void ViewportView::ReleaseStorage()
{
    if (!Renderer::glLoaded)
        return;
    ReleaseFramebuffer();
    // The texture list is kept, so the next Bind rebuilds the framebuffer with the same textures
    // in the same order, counting again from the first colour attachment.
    attachmentCount = 0;
    for (Texture* texture : attachedTextures)
        texture->ReleaseStorage();
    HV_CHECK_GL();
}

void ViewportView::AttachTexture(int kind, Texture* texture)
{
    if (!texture)
    {
        const std::string text = "Attempted to attach a null texture to a framebuffer.";
        HV_LOG(Logger::ERROR, text);
        throw std::logic_error(text);
    }
    // Checked before any GL object is made or bound, so a refused texture changes nothing.
    if (texture->width != pixelWidth || texture->height != pixelHeight)
    {
        const std::string text = "Attempted to attach a texture to this framebuffer that didn't match the dimensions "
                                 "of the renderbuffers'";
        HV_LOG(Logger::ERROR, text);
        throw std::runtime_error(text);
    }
    if (kind != 0)
    {
        HV_LOG(Logger::WARNING, "Attempted to attach a texture of the unknown kind ", kind, " to a framebuffer.");
        return;
    }
    if (Renderer::glLoaded && !deferStorage)
        AttachToFramebuffer(texture);
    // Resize, Bind and ReleaseStorage go through these pointers later, so a texture must outlive
    // its place in this list.
    attachedTextures.push_back(texture);
}

void ViewportView::AttachToFramebuffer(Texture* texture)
{
    // Attaching needs a GL texture name; name 0 would detach instead.
    if (!texture->glTexture)
        texture->Upload();
    if (!framebuffer)
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (needsDepth)
        {
            AcquireDepth();
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        }
    }
    else
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachmentCount, GL_TEXTURE_2D, texture->glTexture,
                           0);
    ++attachmentCount;
    // Leaves the default framebuffer bound, so a caller that wants to draw into this view must
    // bind it afterwards, as Bind does.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    HV_CHECK_GL();
}

glm::mat4 ViewportView::WindowLetterboxMatrix() const
{
    const float a = fixedAspect ? aspectRatio : 1.0f;
    const float W = static_cast<float>(window->width);
    const float H = static_cast<float>(window->height);
    // With aspect 2, a 1280x1000 window gives c = 2000, which is too wide, so c becomes 1280 and e
    // 640. The matrix then scales by 640 and 320 and moves y by -180.
    float c = H * a;
    float e = H;
    if (c > W)
    {
        c = W;
        e = W / a;
    }
    glm::mat4 m(1.0f);
    m[0][0] = c / 2.0f;
    m[1][1] = e / 2.0f;
    m[3][0] = (W - c) / 2.0f;
    m[3][1] = -(H - e) / 2.0f;
    return m;
}

// Mode 1 takes points measured from the top left with y down, mode 2 from the bottom left with y
// up; any other mode takes them as already centred. With c = 1280 and e = 720, the point (0, 0)
// becomes (-640, 360) in mode 1 and (-640, -360) in mode 2. The point needs w = 1, or these shifts
// have no effect.
glm::vec4 ViewportView::ScreenToWorld(glm::vec4 point, int mode) const
{
    if (!window)
        return point;
    const glm::mat4 lw = WindowLetterboxMatrix();
    const float c = lw[0][0] * 2.0f;
    const float e = lw[1][1] * 2.0f;
    glm::mat4 m = glm::inverse(lw * baseMatrix * viewMatrix);
    if (mode == 1)
    {
        m = glm::translate(m, glm::vec3(-c / 2.0f, e / 2.0f, 0.0f));
        m = glm::scale(m, glm::vec3(1.0f, -1.0f, 0.0f));
    }
    else if (mode == 2)
    {
        m = glm::translate(m, glm::vec3(-c / 2.0f, -e / 2.0f, 0.0f));
    }
    return m * point;
}

glm::vec3 ViewportView::PixelSizeToWorld(glm::vec3 v) const
{
    // With w = 0 any translation drops out, as a size has no position. The view matrix is left out
    // too, so camera zoom doesn't change the result.
    return glm::vec3(glm::inverse(letterboxMatrix * baseMatrix) * glm::vec4(v, 0.0f));
}

} // namespace Halvern
