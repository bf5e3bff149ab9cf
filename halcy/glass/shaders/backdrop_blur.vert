#version 440
// One pass of the backdrop blur. The second attribute is the point in the pass's own units
// (texture coordinates in the horizontal pass, item coordinates in the final one); batching
// moves positions but leaves it alone.

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 local;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float sigma;
    vec2 texel;
    vec4 uvRect;
    vec4 fill;
    vec4 base;
    vec2 size;
    float radius;
    float pixel;
};

out gl_PerVertex { vec4 gl_Position; };

void main() {
    local = qt_VertexTexCoord;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
