#version 440
// The content's picture over one slot's quad; the vertex position is where the quad lies in the
// copy, the texture coordinate where that point comes from in the content.

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 coord;
layout(location = 1) out vec2 place;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixelScale;
    float radius;
    float unused;
    vec4 lens;
};

out gl_PerVertex { vec4 gl_Position; };

void main() {
    coord = qt_VertexTexCoord;
    place = qt_VertexPosition.xy;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
