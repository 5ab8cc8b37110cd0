#pragma once

#include "ViewportView.h"

#include <glm/glm.hpp>

namespace Halvern
{

// The linear part of ViewportView::PixelSizeToWorld, for converting many pixel
// vectors with one matrix inversion; the identity without a camera.
inline glm::mat3 PixelToWorld(const ViewportView* camera)
{
    return camera != nullptr ? glm::mat3(glm::inverse(camera->letterboxMatrix * camera->baseMatrix)) : glm::mat3(1.0f);
}

} // namespace Halvern
