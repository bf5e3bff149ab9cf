#version 440
// Keeps the copy inside the lens: the rounded rectangle's distance field gives a one-pixel soft
// edge exactly along its outline, whatever the slot's magnification.

layout(location = 0) in vec2 coord;
layout(location = 1) in vec2 place;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // Device pixels per unit of the copy.
    float pixelScale;
    float radius;
    float unused;
    // left, top, right, bottom in the copy's coordinates.
    vec4 lens;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 halfSize = (lens.zw - lens.xy) * 0.5;
    vec2 q = abs(place - (lens.xy + lens.zw) * 0.5) - halfSize + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float cover = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    fragColor = texture(source, coord) * (cover * qt_Opacity);
}
