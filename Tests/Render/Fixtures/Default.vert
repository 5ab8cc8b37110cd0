#version 330 core
layout(location = 0) in vec4 vertexColor;
layout(location = 1) in vec3 vertexPosition;
layout(location = 2) in vec2 vertexUV;

uniform mat4 projection;
uniform mat4 coordinates;
uniform mat4 world;
uniform vec2 frameSize;
uniform vec2 frameOffset;

out vec4 color;
out vec2 uv;

void main()
{
    color = vertexColor;
    uv = vertexUV * frameSize + frameOffset;
    gl_Position = projection * coordinates * world * vec4(vertexPosition, 1.0);
}
