#version 330 core

// Vignette: the picture darkens toward its edges. "radius" (set by the camera,
// 1.5 at rest and 0.9 zoomed in) is where the darkening is well under way,
// measured from the centre in half the picture's width and height (the corners
// lie at 1.41), so a smaller radius closes the vignette in.

in vec2 uv;

uniform sampler2D diffuse;
uniform vec4 tint;
uniform float radius;

out vec4 fragColour;

const float restRadius = 1.5;
const float strength = 0.6;

void main()
{
    // Unset, the radius reads 0: use the resting one.
    float middle = radius > 0.0 ? radius : restRadius;
    float distanceFromCentre = length((uv - 0.5) * 2.0);
    float dark = smoothstep(middle - 0.9, middle + 0.6, distanceFromCentre) * strength;
    vec4 colour = texture(diffuse, uv);
    fragColour = vec4(colour.rgb * (1.0 - dark), colour.a) * tint;
}
