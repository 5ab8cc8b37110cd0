#version 330 core

// Default.vert for many draws in one instanced call (with DefaultBatch.frag
// or SpriteTextBatch.frag): each instance brings the world matrix, tint and
// sprite-sheet cell that Default.vert reads from uniforms. The arithmetic is
// the same, so the pixels are too; keep the two in step.

layout(location = 0) in vec4 colour;
layout(location = 1) in vec3 position;
layout(location = 2) in vec2 texCoords;
layout(location = 3) in mat4 world; // locations 3 to 6
layout(location = 7) in vec4 instanceTint;
layout(location = 8) in vec4 frame; // size, then offset

uniform mat4 projection;
uniform mat4 coordinates;

out vec4 vertexColour;
out vec2 uv;
flat out vec4 tint;

void main()
{
    vertexColour = colour;
    tint = instanceTint;
    vec2 frameSize = frame.xy;
    vec2 frameOffset = frame.zw;
    vec2 cell = all(equal(frameSize, vec2(0.0))) ? vec2(1.0) : frameSize;
    uv = texCoords * cell + frameOffset;
    gl_Position = projection * coordinates * world * vec4(position, 1.0);
}
