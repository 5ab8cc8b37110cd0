#version 330 core

// Wavy: the picture ripples gently, like air over heat; "time" (seconds, set
// by the space every frame) moves the waves.

in vec2 uv;

uniform sampler2D diffuse;
uniform vec4 tint;
uniform float time;

out vec4 fragColour;

const float amplitude = 0.003;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(diffuse, 0));
    vec2 shift = vec2(sin(uv.y * 23.0 + time * 2.3), sin(uv.x * 17.0 + time * 1.7)) * amplitude;
    // The waves fade out at the edges so the picture keeps its frame.
    vec2 edge = smoothstep(0.0, 0.05, uv) * smoothstep(0.0, 0.05, 1.0 - uv);
    vec2 at = clamp(uv + shift * edge.x * edge.y, 0.5 * texel, 1.0 - 0.5 * texel);
    fragColour = texture(diffuse, at) * tint;
}
