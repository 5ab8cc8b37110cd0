#version 330 core

// Glyph quads of both text components: the glyph texture covers the whole quad.

layout(location = 0) in vec4 colour;
layout(location = 1) in vec3 position;
layout(location = 2) in vec2 texCoords;

uniform mat4 projection;
uniform mat4 coordinates;
uniform mat4 world;

out vec4 vertexColour;
out vec2 uv;

void main()
{
    vertexColour = colour;
    uv = texCoords;
    gl_Position = projection * coordinates * world * vec4(position, 1.0);
}
