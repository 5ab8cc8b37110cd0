#include "ViewportView.h"

#include "Engine.h"
#include "Renderer.h"
#include "Window.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Halvern
{

ViewportView::ViewportView(float width, float height, float aspectRatio)
    : width(width), height(height), aspectRatio(aspectRatio), scissorMax(width, height),
      window(Engine::GetInstance()->window)
{
    Resize(width, height);
    StorePixelSize();
}

ViewportView::~ViewportView()
{
    if (!Renderer::glLoaded)
        return;
    if (renderbuffer)
        glDeleteRenderbuffers(1, &renderbuffer);
    if (framebuffer)
        glDeleteFramebuffers(1, &framebuffer);
    renderbuffer = 0;
    framebuffer = 0;
    HV_CHECK_GL();
}

void ViewportView::StorePixelSize()
{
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
        StorePixelSize();
        if (renderbuffer)
        {
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, pixelWidth, pixelHeight);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        }
        HV_CHECK_GL();
    }
    projectionMatrix = glm::mat4(1.0f);
    projectionMatrix[0][0] = 2.0f / width;
    projectionMatrix[1][1] = 2.0f / height;
    projectionMatrix[2][2] = 0.01f;
}

void ViewportView::UpdateLetterbox()
{
    if (fixedAspect)
    {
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
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(-cameraPosition.x, -cameraPosition.y, 1.0f));
    m = glm::scale(m, glm::vec3(cameraZoom, cameraZoom, 1.0f));
    viewMatrix = glm::rotate(m, -cameraRotation, glm::vec3(0.0f, 0.0f, 1.0f));
}

void ViewportView::Bind()
{
    if (!Renderer::glLoaded)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    HV_CHECK_GL();
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glScissor(static_cast<GLint>(scissorMin.x), static_cast<GLint>(scissorMin.y),
              static_cast<GLsizei>(scissorMax.x - scissorMin.x), static_cast<GLsizei>(scissorMax.y - scissorMin.y));
    HV_CHECK_GL();
}

glm::mat4 ViewportView::WindowLetterboxMatrix() const
{
    const float a = fixedAspect ? aspectRatio : 1.0f;
    const float W = static_cast<float>(window->width);
    const float H = static_cast<float>(window->height);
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
    return glm::vec3(glm::inverse(letterboxMatrix * baseMatrix) * glm::vec4(v, 0.0f));
}

} // namespace Halvern
