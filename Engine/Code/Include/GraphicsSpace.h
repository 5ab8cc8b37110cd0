#pragma once

#include "SerializableObject.h"
#include "ShaderSource.h"

#include <string>

namespace Halvern
{

class TextureSource;

// A space's drawing defaults, read from the "GraphicsSpace" member of a game-state
// file. Only "Renders" comes from data; the shader and texture are fetched from
// their paths when the space first draws, and belong to the resource manager.
class GraphicsSpace : public SerializableObject
{
public:
    GraphicsSpace();
    // Copies the values (the resources too) and registers the field on the copy.
    GraphicsSpace(const GraphicsSpace& other);
    ~GraphicsSpace() override;

    ShaderSource* shader = nullptr;
    TextureSource* textureSource = nullptr;
    // False: the space draws none of its objects.
    bool renders = true;
    std::string shaderPath = ShaderSource::kDefaultPath;
    std::string texturePath = "Assets/Textures/White.hvt";
};

} // namespace Halvern
