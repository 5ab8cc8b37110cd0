#version 330 core
in vec4 color;
in vec2 uv;

uniform sampler2D diffuse;
uniform vec4 tint;

out vec4 fragColor;

void main()
{
    fragColor = color * texture(diffuse, uv) * tint;
}
