#version 330 core
uniform float level;
uniform int index;
uniform vec2 pair;
uniform vec3 triple;
uniform vec4 tint;
uniform mat4 transform;

out vec4 fragColor;

void main()
{
    fragColor = transform * tint + vec4(pair, level, float(index)) + vec4(triple, 0.0);
}
