#version 330 core

// Chromatic aberration: red and blue drift apart from green like light through
// a cheap lens. At rest they sit exactly on green in the middle and two pixels
// off it in the corners; "offset" (set by the camera as it shakes) pulls red
// and blue that much of the picture's width further apart sideways.

in vec2 uv;

uniform sampler2D diffuse;
uniform vec4 tint;
uniform float offset;

out vec4 fragColour;

const float cornerSplitPixels = 2.0;

vec4 Sample(vec2 at, vec2 texel)
{
    // Stay inside the picture; the target's border reads as black.
    return texture(diffuse, clamp(at, 0.5 * texel, 1.0 - 0.5 * texel));
}

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(diffuse, 0));
    vec2 fromCentre = uv - 0.5;
    // |fromCentre|^2 is 0.5 in the corners, so the factor 4 makes the split
    // there exactly cornerSplitPixels on each axis.
    vec2 split = fromCentre * dot(fromCentre, fromCentre) * 4.0 * cornerSplitPixels * texel;
    split += vec2(0.5 * offset, 0.0);

    vec4 centre = Sample(uv, texel);
    float red = Sample(uv + split, texel).r;
    float blue = Sample(uv - split, texel).b;
    fragColour = vec4(red, centre.g, blue, centre.a) * tint;
}
