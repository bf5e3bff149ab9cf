#version 440
// Keeps the row's picture inside the lens capsule (inside = 1) or outside it (inside = 0). The
// capsule's distance field gives a one-pixel soft edge exactly along its outline.

layout(location = 0) in vec2 coord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // Device pixels per unit of the row.
    float pixelScale;
    float inside;
    float radius;
    // left, top, right, bottom in the row's coordinates.
    vec4 lens;
    vec2 rowSize;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 p = coord * rowSize;
    vec2 halfSize = (lens.zw - lens.xy) * 0.5;
    vec2 q = abs(p - (lens.xy + lens.zw) * 0.5) - halfSize + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float cover = clamp(0.5 - d * pixelScale, 0.0, 1.0);
    if (inside < 0.5)
        cover = 1.0 - cover;
    fragColor = texture(source, coord) * (cover * qt_Opacity);
}
