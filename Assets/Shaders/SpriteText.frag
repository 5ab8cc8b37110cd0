#version 330 core

// Glyph textures hold one channel of coverage: red is how much of the pixel
// the letter covers, and the tint gives the colour.

in vec4 vertexColour;
in vec2 uv;

uniform sampler2D diffuse;
uniform vec4 tint;

out vec4 fragColour;

void main()
{
    float coverage = texture(diffuse, uv).r;
    vec4 colour = vertexColour * tint * vec4(1.0, 1.0, 1.0, coverage);
    // Outside the letter: keep the depth buffer free for what is drawn later behind it.
    if (colour.a < 0.5 / 255.0)
        discard;
    fragColour = colour;
}
