#version 440
// One pass of a separable Gaussian blur of sigma texels along `texel`, then, for the final pass,
// the blurred backdrop laid over the window's own colour (`base`: nothing behind the backdrop is
// in its texture), the fill over that, and all of it cut to a rounded box of `size` and
// `radius` with an edge one device pixel (`pixel` item units) soft. The horizontal pass leaves
// fill and base transparent and cuts nothing (radius < 0). All colours are premultiplied.
//
// Taps go in pairs placed between two texels with weights summed, so that the linear sampler
// fetches both in one read; the reach is three sigmas.

layout(location = 0) in vec2 local;
layout(location = 0) out vec4 fragColor;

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

layout(binding = 1) uniform sampler2D source;

vec4 blurred(vec2 uv) {
    vec4 sum = texture(source, uv);
    if (sigma <= 0.0) return sum;
    float total = 1.0;
    float reach = ceil(3.0 * sigma);
    float twoSigma2 = 2.0 * sigma * sigma;
    for (int i = 1; i < 128; i += 2) {
        float a = float(i);
        if (a > reach) break;
        float wa = exp(-a * a / twoSigma2);
        float wb = exp(-(a + 1.0) * (a + 1.0) / twoSigma2);
        float w = wa + wb;
        vec2 offset = texel * ((a * wa + (a + 1.0) * wb) / w);
        sum += w * (texture(source, uv + offset) + texture(source, uv - offset));
        total += 2.0 * w;
    }
    return sum / total;
}

float roundedBoxDistance(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    vec4 color = vec4(0.0);
    if (uvRect.z > 0.0) {
        color = blurred((local - uvRect.xy) * uvRect.zw);
        color += base * (1.0 - color.a);
    }
    color = fill + color * (1.0 - fill.a);
    float coverage = 1.0;
    if (radius >= 0.0) {
        float r = min(radius, 0.5 * min(size.x, size.y));
        float d = roundedBoxDistance(local - 0.5 * size, 0.5 * size, r);
        coverage = clamp(0.5 - d / pixel, 0.0, 1.0);
    }
    fragColor = color * coverage * qt_Opacity;
}
