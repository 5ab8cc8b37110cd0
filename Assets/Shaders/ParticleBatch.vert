#version 330 core

// Particle.vert for many particles in one instanced call: each instance brings
// the translation, rotation, scale and tint that Particle.vert and
// Default.frag read from uniforms. The arithmetic is the same, so the pixels
// are too; keep the two in step.

layout(location = 0) in vec4 colour;
layout(location = 1) in vec3 position;
layout(location = 2) in vec2 texCoords;
layout(location = 3) in vec4 placement; // translation, then rotation
layout(location = 4) in vec2 scale;
layout(location = 5) in vec4 instanceTint;

uniform mat4 projection;
uniform mat4 coordinates;

out vec4 vertexColour;
out vec2 uv;
flat out vec4 tint;

void main()
{
    vertexColour = colour;
    tint = instanceTint;
    uv = texCoords;
    vec3 translation = placement.xyz;
    float rotation = placement.w;
    vec2 scaled = position.xy * scale;
    float c = cos(rotation);
    float s = sin(rotation);
    vec2 turned = vec2(c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y);
    gl_Position = projection * coordinates * vec4(turned + translation.xy, position.z + translation.z, 1.0);
}
