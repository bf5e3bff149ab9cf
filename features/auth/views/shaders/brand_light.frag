#version 440
// The brand light's glow: a rounded box blurred by a Gaussian of sigma, filled with one colour
// or swept around its centre by up to four colours, turned by `turn`. The item is the box grown
// by `margin` on each side. The blur of the box is approximated from its distance field through
// the error function, which is exact for a straight edge and close for rounded corners.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float margin;
    float sigma;
    float radius;
    float turn;
    float colorCount;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
};

const float PI = 3.14159265;

float roundedBoxDistance(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Abramowitz and Stegun 7.1.26; good to 1.5e-7.
float erfApprox(float x) {
    float s = sign(x);
    x = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * x);
    float y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t * exp(-x * x);
    return s * y;
}

vec4 colorAt(int i) {
    if (i == 0) return color0;
    if (i == 1) return color1;
    if (i == 2) return color2;
    return color3;
}

void main() {
    vec2 boxSize = itemSize - vec2(2.0 * margin);
    vec2 p = qt_TexCoord0 * itemSize - itemSize * 0.5;
    float d = roundedBoxDistance(p, boxSize * 0.5, min(radius, min(boxSize.x, boxSize.y) * 0.5));
    float coverage = 0.5 * (1.0 - erfApprox(d / (sigma * 1.41421356)));

    vec4 color = color0;
    int count = int(colorCount + 0.5);
    if (count > 1) {
        // Clockwise from the right, like the sweep of the software path.
        float angle = atan(p.y, p.x);
        float t = fract(angle / (2.0 * PI) - turn);
        float position = t * float(count);
        int index = int(floor(position));
        color = mix(colorAt(index), colorAt(int(mod(float(index + 1), float(count)))), fract(position));
    }
    fragColor = vec4(color.rgb * color.a, color.a) * coverage * qt_Opacity;
}
