#version 440
// The matte and material passes' quad, in texels of their target's top-left region. The block
// is the prefix every matte block shares: the scene graph's matrix onto the target.

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 0) out vec2 texel;

layout(std140, binding = 0) uniform VertexUniforms {
    mat4 qt_Matrix;
} vertexUniforms;

out gl_PerVertex { vec4 gl_Position; };

void main() {
    texel = qt_VertexPosition.xy;
    gl_Position = vertexUniforms.qt_Matrix * qt_VertexPosition;
}
