#version 330 core

// Default.frag with the tint handed on per instance (see DefaultBatch.vert).

in vec4 vertexColour;
in vec2 uv;
flat in vec4 tint;

uniform sampler2D diffuse;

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
