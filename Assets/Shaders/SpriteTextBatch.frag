#version 330 core

// SpriteText.frag with the tint handed on per instance (see DefaultBatch.vert).

in vec4 vertexColour;
in vec2 uv;
flat in vec4 tint;

uniform sampler2D diffuse;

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
