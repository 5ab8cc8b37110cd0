#version 330 core

// One particle: the renderer's unit quad placed by the particle's own
// translation, scale and rotation (no world matrix).

layout(location = 0) in vec4 colour;
layout(location = 1) in vec3 position;
layout(location = 2) in vec2 texCoords;

uniform mat4 projection;
uniform mat4 coordinates;
uniform vec3 translation;
uniform vec2 scale;
uniform float rotation;

out vec4 vertexColour;
out vec2 uv;

void main()
{
    vertexColour = colour;
    uv = texCoords;
    vec2 scaled = position.xy * scale;
    float c = cos(rotation);
    float s = sin(rotation);
    vec2 turned = vec2(c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y);
    gl_Position = projection * coordinates * vec4(turned + translation.xy, position.z + translation.z, 1.0);
}
