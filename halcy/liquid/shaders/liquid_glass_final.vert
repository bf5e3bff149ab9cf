#version 440
// The final pass's quad, in the layer's logical coordinates. The fragment stage works in the
// layer's device pixels, so rows and uniforms never depend on where the layer sits.

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 0) out vec2 pixel;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    mat4 toBackdrop;
    float qt_Opacity;
    float dpr;
    vec2 spare;
    vec4 u[117];
};

out gl_PerVertex { vec4 gl_Position; };

void main() {
    pixel = qt_VertexPosition.xy * dpr;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
