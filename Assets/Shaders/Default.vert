#version 330 core

// Every mesh the renderer draws with the space's default program (sprites,
// shapes, lines, the tint pass and the composite) and the text glyphs, each a
// cell of its glyph set's atlas.

layout(location = 0) in vec4 colour;
layout(location = 1) in vec3 position;
layout(location = 2) in vec2 texCoords;

uniform mat4 projection;
uniform mat4 coordinates;
uniform mat4 world;

// One cell of a sprite sheet: the cell's size and its lower-left corner in
// texture coordinates.
uniform vec2 frameSize;
uniform vec2 frameOffset;

out vec4 vertexColour;
out vec2 uv;

void main()
{
    vertexColour = colour;
    // A program that has never been given a cell reads (0, 0) here; show the
    // whole image then rather than one texel.
    vec2 cell = all(equal(frameSize, vec2(0.0))) ? vec2(1.0) : frameSize;
    uv = texCoords * cell + frameOffset;
    gl_Position = projection * coordinates * world * vec4(position, 1.0);
}
