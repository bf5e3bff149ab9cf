#version 440
// A colour only a running fragment program produces: red follows x, blue its complement.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float level;
};

void main() {
    fragColor = vec4(qt_TexCoord0.x, level, 1.0 - qt_TexCoord0.x, 1.0) * qt_Opacity;
}
