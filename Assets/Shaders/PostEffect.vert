#version 330 core

// The full-target quad of the post-effect passes; the picture of the previous
// pass arrives in "diffuse".

layout(location = 0) in vec4 colour;
layout(location = 1) in vec3 position;
layout(location = 2) in vec2 texCoords;

uniform mat4 projection;
uniform mat4 coordinates;
uniform mat4 world;

out vec2 uv;

void main()
{
    uv = texCoords;
    gl_Position = projection * coordinates * world * vec4(position, 1.0);
}
