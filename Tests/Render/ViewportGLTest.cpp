/*
 * Checks ViewportView against a real OpenGL context, reading framebuffer, texture and renderbuffer
 * state back from the driver as well as the view's own fields. The tests follow a view from
 * attaching textures through resizing, deferred storage and depth shared between views to
 * destruction. Several use the fixture's 64 x 64 target and targetTexture, others build local
 * views. Where a test draws into a view of its own or one it has resized, PixelBase comes before
 * SetView, so that world units match the view's pixels.
 */
#include "Capture.h"
#include "DataFiles.h"
#include "RenderGL.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
// Asks about whichever framebuffer is bound to GL_FRAMEBUFFER, so callers bind the view's first.
// The value starts at -1, which no object name equals, so a query that fails cannot pass for a
// match.
GLint Attached(GLenum attachment, GLenum parameter)
{
    GLint value = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, parameter, &value);
    return value;
}

// Takes the size of level 0 from the driver, not from the Texture's width and height fields, which
// could change without new storage being made. Leaves no 2D texture bound.
glm::ivec2 TextureSize(const Texture& texture)
{
    glm::ivec2 size(-1);
    glBindTexture(GL_TEXTURE_2D, texture.glTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.x);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.y);
    glBindTexture(GL_TEXTURE_2D, 0);
    return size;
}

// Makes one world unit one pixel with the origin at the view's centre: in a view 32 wide, x = 16
// becomes 16 / 16 = 1, the right edge. Depth is not scaled. The matrix depends on the size, so it
// has to be set again after a resize to another one.
void PixelBase(ViewportView& view)
{
    glm::mat4 scale(1.0f);
    scale[0][0] = view.width / 2.0f;
    scale[1][1] = view.height / 2.0f;
    view.baseMatrix = glm::inverse(scale);
}
} // namespace

TEST_F(RenderGL, AttachTextureMakesAFramebufferWithDepthAndStencil)
{
    ViewportView view(48.0f, 24.0f, 2.0f);
    Texture first, second;
    for (Texture* texture : {&first, &second})
    {
        // The size must match the view's before attaching; a texture of another size is refused.
        texture->width = 48;
        texture->height = 24;
    }
    view.AttachTexture(0, &first);
    // Both calls pass 0, yet the textures land on colour attachments 0 and 1: the order of the
    // calls decides the slot here.
    view.AttachTexture(0, &second);
    ASSERT_NE(view.framebuffer, 0u);
    ASSERT_NE(view.renderbuffer, 0u);
    EXPECT_EQ(view.attachmentCount, 2u);
    EXPECT_EQ(view.attachedTextures, (std::vector<Texture*>{&first, &second}));
    EXPECT_NE(first.glTexture, 0u) << "made when it had none";

    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "unbound again";
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    EXPECT_EQ(Attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(first.glTexture));
    EXPECT_EQ(Attached(GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(second.glTexture));
    // Depth and stencil must both name the view's one renderbuffer, which therefore holds the two
    // together.
    EXPECT_EQ(Attached(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(view.renderbuffer));
    EXPECT_EQ(Attached(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(view.renderbuffer));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(RenderGL, AttachTextureRefusesAnotherSize)
{
    ViewportView view(64.0f, 64.0f, 1.0f);
    Texture texture;
    texture.width = 32;
    texture.height = 64;
    LogCapture capture(1);
    const std::string text =
        "Attempted to attach a texture to this framebuffer that didn't match the dimensions of the renderbuffers'";
    // The refusal is both thrown and logged, and it has to come before any GL object is made.
    EXPECT_EQ(ThrownText([&] { view.AttachTexture(0, &texture); }), text);
    EXPECT_NE(capture.Text().find("): " + text), std::string::npos);
    EXPECT_EQ(view.framebuffer, 0u) << "nothing made for a refused texture";
    EXPECT_TRUE(view.attachedTextures.empty());
    EXPECT_EQ(texture.glTexture, 0u);
}

TEST_F(RenderGL, ResizeRecreatesAttachedTexturesAndKeepsThemAttached)
{
    // Gives the texture a CPU copy of the old size, so the test can see that the resize drops it.
    targetTexture->pixels.assign(64 * 64 * 3, 7);
    // The GL name has to survive the resize: new storage goes under the same name.
    const GLuint name = targetTexture->glTexture;
    // A fractional size ends up as whole pixels: 32.4 gives 32.
    target->Resize(32.4f, 16.0f);
    EXPECT_EQ(target->pixelWidth, 32);
    EXPECT_EQ(target->pixelHeight, 16);
    EXPECT_EQ(targetTexture->width, 32);
    EXPECT_EQ(targetTexture->height, 16);
    EXPECT_TRUE(targetTexture->pixels.empty());
    EXPECT_EQ(targetTexture->glTexture, name);
    EXPECT_EQ(TextureSize(*targetTexture), glm::ivec2(32, 16));

    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    EXPECT_EQ(Attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME), static_cast<GLint>(name));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint depthWidth = 0;
    // The depth storage has to follow the colour texture to the new size.
    glBindRenderbuffer(GL_RENDERBUFFER, target->renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &depthWidth);
    EXPECT_EQ(depthWidth, 32);

    // Drawing fills exactly the new size.
    target->Resize(32.0f, 16.0f);
    PixelBase(*target);
    Renderer::SetView(target.get());
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, PixelRect(0, 0, 32, 16));
    EXPECT_EQ(Read().CountLit(), 32 * 16);
}

// A resize to the size the view has keeps its storage and what is drawn in it.
TEST_F(RenderGL, ResizeToTheSameSizeKeepsTheStorageAndThePicture)
{
    target->Resize(32.0f, 16.0f);
    PixelBase(*target);
    Renderer::SetView(target.get());
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Lights 8 of the 32 columns, 128 pixels. Storage that was cleared or made anew would not be
    // expected to show exactly that count.
    Draw(Renderer::quadMesh, Renderer::FILL, PixelRect(0, 0, 8, 16));
    target->Resize(32.0f, 16.0f);
    // Nothing is cleared or drawn after this, so the read below can only find what was there
    // before the resize.
    Renderer::SetView(target.get());
    EXPECT_EQ(Read().CountLit(), 8 * 16);
}

// A view that defers its storage makes no GL objects at the attachment: the
// first bind makes them, or a resize to another size gives the texture its storage.
TEST_F(RenderGL, ADeferredViewMakesItsStorageWhenFirstBound)
{
    for (const bool resizedFirst : {false, true})
    {
        SCOPED_TRACE(resizedFirst ? "resized to another size first" : "bound first");
        ViewportView view(48.0f, 24.0f, 0.0f);
        // Set before the attachment, which would otherwise make the GL objects at once.
        view.deferStorage = true;
        view.needsDepth = false;
        Texture texture;
        texture.width = 48;
        texture.height = 24;
        view.AttachTexture(0, &texture);
        EXPECT_EQ(view.attachedTextures, std::vector<Texture*>{&texture});
        EXPECT_EQ(view.framebuffer, 0u);
        EXPECT_EQ(texture.glTexture, 0u);
        view.Resize(48.0f, 24.0f);
        EXPECT_EQ(texture.glTexture, 0u) << "the same size gives no storage";

        const glm::ivec2 size = resizedFirst ? glm::ivec2(20, 10) : glm::ivec2(48, 24);
        if (resizedFirst)
        {
            // Only the texture gets storage here; the framebuffer still waits for the first bind.
            view.Resize(20.0f, 10.0f);
            ASSERT_NE(texture.glTexture, 0u);
            EXPECT_EQ(TextureSize(texture), size);
            EXPECT_EQ(view.framebuffer, 0u);
        }
        PixelBase(view);
        Renderer::SetView(&view);
        ASSERT_NE(view.framebuffer, 0u);
        EXPECT_EQ(TextureSize(texture), size);
        // SetView has left the view's framebuffer bound, which is what Attached and the status
        // check look at.
        EXPECT_EQ(Attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(texture.glTexture));
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        Renderer::Clear(GL_COLOR_BUFFER_BIT);
        // The left half.
        const glm::vec2 half(size.x / 4.0f - size.x / 2.0f, 0.0f);
        // For a width of 48 the centre is 12 - 24 = -12 and the quad 24 wide, so it spans -24 to
        // 0; for 20 it spans -10 to 0.
        Draw(Renderer::quadMesh, Renderer::FILL,
             glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(half, 0.0f)), glm::vec3(size.x / 2, size.y, 1.0f)));
        Renderer::Flush();
        std::vector<unsigned char> rgb(static_cast<std::size_t>(size.x) * size.y * 3);
        // Rows follow one another without padding, as the buffer is sized: 20 x 10 x 3 = 600 bytes
        // for the smaller view.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        // Each white pixel gives three bytes of 255: 24 x 24 x 3 = 1728 at the first size, 10 x 10
        // x 3 = 300 at the resized one.
        EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 255), size.x / 2 * size.y * 3);
        // The view is local to this iteration, so the renderer lets go of it before it is
        // destroyed.
        Renderer::SetView(nullptr);
    }
}

TEST_F(RenderGL, ViewsWithoutOpenGLMakeNoGLObjects)
{
    // Views outlive the window's Shutdown: destroying them then touches nothing.
    auto view = std::make_unique<ViewportView>(64.0f, 64.0f, 1.0f);
    Texture texture;
    texture.width = 64;
    texture.height = 64;
    view->AttachTexture(0, &texture);
    const GLuint framebuffer = view->framebuffer;
    // The fixture's own view goes while OpenGL is still there; only the local view and its texture
    // outlive the shutdown.
    target.reset();
    window.Shutdown();
    EXPECT_FALSE(Renderer::glLoaded);
    view->Resize(128.0f, 128.0f);
    EXPECT_EQ(texture.width, 64) << "attached textures keep their size without OpenGL";
    view.reset();
    // Shows that the view did own a framebuffer, so its destruction without OpenGL was a real
    // case.
    EXPECT_NE(framebuffer, 0u);
}

namespace
{
GLint DepthWidth(GLuint renderbuffer)
{
    GLint width = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return width;
}
} // namespace

// Views of one size share one depth-stencil renderbuffer: each pass clears it
// first, so each still depth-tests only what it draws itself. A resize moves a
// view to the storage of its new size; the last view of a size frees it.
TEST_F(RenderGL, ViewsOfOneSizeShareTheirDepthAndEachPassSeesOnlyItsOwn)
{
    auto other = std::make_unique<ViewportView>(64.0f, 64.0f, 1.0f);
    Texture otherTexture;
    otherTexture.width = 64;
    otherTexture.height = 64;
    other->AttachTexture(0, &otherTexture);
    ASSERT_NE(target->renderbuffer, 0u);
    EXPECT_EQ(other->renderbuffer, target->renderbuffer);
    const GLuint shared = target->renderbuffer;

    const auto quad = [&](float x0, float w, float z) {
        glm::mat4 world = PixelRect(x0, 0, w, 64);
        // PixelBase leaves depth unscaled, so -0.5 lies in front of 0.5.
        world[3][2] = z;
        return world;
    };
    // A near quad over the whole of one view, then a far one over the whole
    // of the other: the second pass is not hidden by the first one's depth.
    Renderer::SetView(target.get());
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, quad(0, 64, -0.5f));
    EXPECT_EQ(Read().CountLit(), 64 * 64);
    PixelBase(*other);
    Renderer::SetView(other.get());
    // The depth bit matters here: the shared storage still holds the first pass's -0.5, which
    // would hide the quad at 0.5.
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Draw(Renderer::quadMesh, Renderer::FILL, quad(0, 64, 0.5f));
    std::vector<unsigned char> rgba(64 * 64 * 4, 0);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(std::count(rgba.begin(), rgba.end(), 255), 64 * 64 * 4);

    // Within one pass the depth still tests: a near red quad over the left
    // half stays in front of a far white one over the whole.
    Renderer::SetView(target.get());
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The near quad is drawn first on purpose: without a depth test the white one drawn after it
    // would cover the red.
    Draw(Renderer::quadMesh, Renderer::FILL, quad(0, 32, -0.5f), nullptr, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    Draw(Renderer::quadMesh, Renderer::FILL, quad(0, 64, 0.5f));
    Read();
    EXPECT_TRUE(PixelIs(image, 10, 32, glm::u8vec4(255, 0, 0, 255)));
    EXPECT_TRUE(PixelIs(image, 50, 32, kWhite));

    other->Resize(32.0f, 32.0f);
    EXPECT_NE(other->renderbuffer, shared);
    EXPECT_EQ(DepthWidth(other->renderbuffer), 32);
    EXPECT_EQ(target->renderbuffer, shared);
    EXPECT_EQ(DepthWidth(shared), 64);
    // The framebuffer has to point at the new renderbuffer too, not just the view's field.
    glBindFramebuffer(GL_FRAMEBUFFER, other->framebuffer);
    EXPECT_EQ(Attached(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(other->renderbuffer));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The name is copied because the view that holds it is about to be destroyed.
    const GLuint own = other->renderbuffer;
    other.reset();
    EXPECT_FALSE(glIsRenderbuffer(own)) << "its size's last view frees it";
    EXPECT_TRUE(glIsRenderbuffer(shared)) << "still the fixture's target's";
}
