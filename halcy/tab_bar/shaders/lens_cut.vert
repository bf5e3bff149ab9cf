#version 440
// A row's picture over its rectangle; the fragment stage cuts it along the lens.

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 coord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelScale;
    float inside;
    float radius;
    vec4 lens;
    vec2 rowSize;
};

out gl_PerVertex { vec4 gl_Position; };

void main() {
    coord = qt_VertexTexCoord;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
