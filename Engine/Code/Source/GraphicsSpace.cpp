/*
 * Holds a shader, a texture source and a render flag, of which it registers the flag as a field.
 */
#include "GraphicsSpace.h"

namespace Halvern
{

GraphicsSpace::GraphicsSpace() : SerializableObject("GraphicsSpace")
{
    AddField("Renders", &renders);
}

GraphicsSpace::GraphicsSpace(const GraphicsSpace& other)
    : SerializableObject(other), shader(other.shader), textureSource(other.textureSource), renders(other.renders),
      shaderPath(other.shaderPath), texturePath(other.texturePath)
{
    // Registered again because the field must point at this copy's own flag.
    AddField("Renders", &renders);
}

GraphicsSpace::~GraphicsSpace() = default;

} // namespace Halvern
