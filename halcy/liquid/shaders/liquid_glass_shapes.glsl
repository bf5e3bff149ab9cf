// Signed distances of the glass shapes (negative inside), shared by the final pass and the matte
// pass. The including body gives the rows through shapeFloat (shape rows), rseFloat (rounded-
// superellipse rows, lower rows when `lower`) and boxFloat (fused boxes, 8 floats each).

float sdRoundedRect(vec2 q, vec2 h, float r) {
    r = min(r, min(h.x, h.y));
    vec2 k = abs(q) - h + r;
    return length(max(k, 0.0)) + min(max(k.x, k.y), 0.0) - r;
}

float sdEllipse(vec2 q, vec2 h) {
    float k1 = length(q / (h * h));
    if (k1 <= 0.0) return -min(h.x, h.y);
    float k0 = length(q / h);
    return k0 * (k0 - 1.0) / k1;
}

// One rounded superellipse of half size h from the parameter row of a shape.
float sdSuperellipse(vec2 q, vec2 h, int shape, bool lower) {
    int row = 12 * shape;
    q = abs(q);
    bool widthOctant = q.y - h.y >= q.x - h.x;
    float n = widthOctant ? rseFloat(lower, row) : rseFloat(lower, row + 1);
    if (n <= 0.0) return sdRoundedRect(q, h, 0.0);
    float a = widthOctant ? h.x : h.y;
    vec2 v = widthOctant ? vec2(q.x, q.y - (h.y - a)) : vec2(q.y, q.x - (h.x - a));
    float oneMinusCos = widthOctant ? rseFloat(lower, row + 2) : rseFloat(lower, row + 3);
    vec2 centre = widthOctant ? vec2(rseFloat(lower, row + 4), rseFloat(lower, row + 5))
                              : vec2(rseFloat(lower, row + 6), rseFloat(lower, row + 7));
    float radius = widthOctant ? rseFloat(lower, row + 10) : rseFloat(lower, row + 11);
    vec2 w = v - centre;
    // The arc centre lies on the octant's diagonal.
    if (length(w) > 0.0 && dot(normalize(w), vec2(0.70710678)) >= 1.0 - oneMinusCos) {
        return length(w) - radius;
    }
    // t^n, its sum's n-th root f, and the gradient f^(1-n) t^(n-1) from three logarithms and
    // three powers of two: f^n is the sum itself.
    vec2 t = max(abs(v / a), vec2(1e-6));
    vec2 tn = exp2(n * log2(t));
    float sum = tn.x + tn.y;
    float f = exp2(log2(sum) / n);
    vec2 g = (f / sum) * (tn / t);
    return a * (f - 1.0) / max(length(g), 1e-4);
}

// The distance of shape i in device px (hidden shapes are far away).
float shapeDistance(int i, vec2 p) {
    int row = 12 * i;
    float code = shapeFloat(row);
    if (code < 0.5) return 1e6;
    vec2 size = vec2(shapeFloat(row + 1), shapeFloat(row + 2));
    float radius = shapeFloat(row + 3);
    vec2 d = p - vec2(shapeFloat(row + 8), shapeFloat(row + 9));
    vec2 q = vec2(shapeFloat(row + 4) * d.x + shapeFloat(row + 5) * d.y,
                  shapeFloat(row + 6) * d.x + shapeFloat(row + 7) * d.y);
    vec2 h = size * 0.5;
    // Two radii (code 4): each half is half of a full shape of twice its height, split where the
    // upper row's half height ends. One superellipse per call, as every branch of a program runs
    // on a software rasteriser.
    bool paired = code > 3.5;
    float upperHalf = rseFloat(false, row + 9);
    float split = -h.y + upperHalf;
    bool lower = paired && q.y >= split;
    vec2 sq = paired ? q - vec2(0.0, split) : q;
    vec2 sh = paired ? vec2(h.x, lower ? rseFloat(true, row + 9) : upperHalf) : h;
    float superellipse = sdSuperellipse(sq, sh, i, lower);
    float local;
    if (code < 1.5 || paired) {
        local = superellipse;
    } else if (code < 2.5) {
        local = sdEllipse(q, h);
    } else {
        local = sdRoundedRect(q, h, radius);
    }
    return local * shapeFloat(row + 10);
}

// Half the smaller side of shape i in device px: how deep a fitted refraction band reaches.
float shapeHalfSide(int i) {
    int row = 12 * i;
    vec2 h = 0.5 * vec2(shapeFloat(row + 1), shapeFloat(row + 2)) * shapeFloat(row + 10);
    return min(h.x, h.y);
}

float smoothUnion(float a, float b, float k) {
    if (k <= 0.0) return min(a, b);
    float h = max(k - abs(a - b), 0.0) / k;
    return min(a, b) - h * h * k * 0.25;
}

float boxDistance(int i, vec2 p) {
    int row = 8 * i;
    return sdRoundedRect(p - vec2(boxFloat(row), boxFloat(row + 1)), vec2(boxFloat(row + 2), boxFloat(row + 3)),
                         boxFloat(row + 4));
}

// The union of the first `count` shapes and, melted by a smooth minimum of width `blend`, of the
// first `boxes` fused boxes; the nearest shape and box come back too.
float unionOf(vec2 p, int count, int boxes, float blend, out int nearest, out int nearestBox) {
    float d = 1e6;
    nearest = 0;
    nearestBox = 0;
    for (int i = 0; i < 32; ++i) {
        if (i >= count) break;
        float di = shapeDistance(i, p);
        if (di < d) { d = di; nearest = i; }
    }
    float fused = 1e6;
    float best = 1e6;
    for (int i = 0; i < 4; ++i) {
        if (i >= boxes) break;
        float di = boxDistance(i, p);
        if (di < best) { best = di; nearestBox = i; }
        fused = i == 0 ? di : smoothUnion(fused, di, blend);
    }
    return min(d, fused);
}
