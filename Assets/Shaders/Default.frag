#version 330 core

in vec4 vertexColour;
in vec2 uv;

uniform sampler2D diffuse;
uniform vec4 tint;

out vec4 fragColour;

void main()
{
    vec4 colour = vertexColour * texture(diffuse, uv) * tint;
    // Nothing to see: keep the depth buffer free, so the clear parts of a
    // picture never hide what is drawn behind it later.
    if (colour.a < 0.5 / 255.0)
        discard;
    fragColour = colour;
}
