// Signed distances of the glass shapes (negative inside), shared by the final pass and the matte
// pass. The including body gives the rows through shapeFloat (shape rows), rseFloat (rounded-
// superellipse rows, lower rows when `lower`) and boxFloat (fused boxes, 8 floats each).
//
// Every distance comes back with its gradient, vec3(d, dd/dx, dd/dy), in closed form: the edge
// normal then costs no further distance evaluations (a software rasteriser pays for every one on
// every pixel). The gradients, with s = sign(q) and the fold undone at the end:
//   rounded rect  outside the inner box: s * max(k, 0) / |max(k, 0)|; inside: s along the larger k
//   ellipse       d = k0 (k0 - 1) / k1 with grad k0 = q / (h^2 k0), grad k1 = q / (h^4 k1):
//                 grad d = ((2 k0 - 1) grad k0 - d grad k1) / k1
//   arc           w / |w|
//   superellipse  D = a (f - 1) / |g| over t = |v| / a, g = grad_t f, H its Hessian
//                 H = (n - 1) (f / S) (diag(t^(n-2)) - t^(n-1) t^(n-1)^T / S), S = sum t^n:
//                 grad_v D = s * (g / |g| - (f - 1) H g / |g|^3)
//   a shape row   grad_p = sigma * Binv^T grad_q (q = Binv (p - centre), d scaled by sigma)
//   min           the gradient of the nearer
//   smooth min    d = min(a, b) - h^2 k / 4, h = max(k - |a - b|, 0) / k:
//                 grad d = mix(grad near, grad far, h / 2)

// 1 where x >= 0, else -1: the side a folded coordinate came from (never 0 on an axis).
vec2 sideOf(vec2 x) { return 2.0 * step(0.0, x) - 1.0; }

vec3 sdRoundedRect(vec2 q, vec2 h, float r) {
    r = min(r, min(h.x, h.y));
    vec2 k = abs(q) - h + r;
    vec2 outside = max(k, 0.0);
    float reach = length(outside);
    vec2 g = reach > 0.0 ? outside / reach : (k.x > k.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0));
    return vec3(reach + min(max(k.x, k.y), 0.0) - r, sideOf(q) * g);
}

vec3 sdEllipse(vec2 q, vec2 h) {
    vec2 qhh = q / (h * h);
    float k1 = length(qhh);
    if (k1 <= 0.0) return vec3(-min(h.x, h.y), 0.0, 0.0);
    float k0 = length(q / h);
    float d = k0 * (k0 - 1.0) / k1;
    vec2 g = ((2.0 * k0 - 1.0) * qhh / k0 - d * qhh / (h * h * k1)) / k1;
    return vec3(d, g);
}

// One rounded superellipse of half size h from the parameter row of a shape.
vec3 sdSuperellipse(vec2 q, vec2 h, int shape, bool lower) {
    int row = 12 * shape;
    vec2 fold = sideOf(q);
    q = abs(q);
    bool widthOctant = q.y - h.y >= q.x - h.x;
    float n = widthOctant ? rseFloat(lower, row) : rseFloat(lower, row + 1);
    if (n <= 0.0) return sdRoundedRect(q, h, 0.0) * vec3(1.0, fold);
    float a = widthOctant ? h.x : h.y;
    vec2 v = widthOctant ? vec2(q.x, q.y - (h.y - a)) : vec2(q.y, q.x - (h.x - a));
    float oneMinusCos = widthOctant ? rseFloat(lower, row + 2) : rseFloat(lower, row + 3);
    vec2 centre = widthOctant ? vec2(rseFloat(lower, row + 4), rseFloat(lower, row + 5))
                              : vec2(rseFloat(lower, row + 6), rseFloat(lower, row + 7));
    float radius = widthOctant ? rseFloat(lower, row + 10) : rseFloat(lower, row + 11);
    vec2 w = v - centre;
    float reach = length(w);
    vec3 dv;
    // The arc centre lies on the octant's diagonal.
    if (reach > 0.0 && dot(w / reach, vec2(0.70710678)) >= 1.0 - oneMinusCos) {
        dv = vec3(reach - radius, w / reach);
    } else {
        // t^n, its sum's n-th root f, and the gradient f^(1-n) t^(n-1) from three logarithms and
        // three powers of two: f^n is the sum itself.
        vec2 t = max(abs(v / a), vec2(1e-6));
        vec2 tn = exp2(n * log2(t));
        float sum = tn.x + tn.y;
        float f = exp2(log2(sum) / n);
        vec2 tn1 = tn / t;
        vec2 g = (f / sum) * tn1;
        float len = max(length(g), 1e-4);
        vec2 hg = (n - 1.0) * (f / sum) * (tn1 / t * g - tn1 * (dot(tn1, g) / sum));
        dv = vec3(a * (f - 1.0) / len, sideOf(v) * (g / len - (f - 1.0) * hg / (len * len * len)));
    }
    vec2 gq = widthOctant ? dv.yz : dv.zy;
    return vec3(dv.x, fold * gq);
}

// The distance of shape i in device px and its gradient (hidden shapes are far away).
vec3 shapeDistance(int i, vec2 p) {
    int row = 12 * i;
    float code = shapeFloat(row);
    if (code < 0.5) return vec3(1e6, 0.0, 0.0);
    vec2 size = vec2(shapeFloat(row + 1), shapeFloat(row + 2));
    float radius = shapeFloat(row + 3);
    vec2 d = p - vec2(shapeFloat(row + 8), shapeFloat(row + 9));
    mat2 inverseBasis = mat2(shapeFloat(row + 4), shapeFloat(row + 6), shapeFloat(row + 5), shapeFloat(row + 7));
    vec2 q = inverseBasis * d;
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
    vec3 superellipse = sdSuperellipse(sq, sh, i, lower);
    vec3 local;
    if (code < 1.5 || paired) {
        local = superellipse;
    } else if (code < 2.5) {
        local = sdEllipse(q, h);
    } else {
        local = sdRoundedRect(q, h, radius);
    }
    return shapeFloat(row + 10) * vec3(local.x, local.yz * inverseBasis);
}

// Half the smaller side of shape i in device px: how deep a fitted refraction band reaches.
float shapeHalfSide(int i) {
    int row = 12 * i;
    vec2 h = 0.5 * vec2(shapeFloat(row + 1), shapeFloat(row + 2)) * shapeFloat(row + 10);
    return min(h.x, h.y);
}

vec3 smoothUnion(vec3 a, vec3 b, float k) {
    vec3 nearer = a.x <= b.x ? a : b;
    if (k <= 0.0) return nearer;
    vec3 farther = a.x <= b.x ? b : a;
    float h = max(k - abs(a.x - b.x), 0.0) / k;
    return vec3(nearer.x - h * h * k * 0.25, mix(nearer.yz, farther.yz, 0.5 * h));
}

vec3 boxDistance(int i, vec2 p) {
    int row = 8 * i;
    return sdRoundedRect(p - vec2(boxFloat(row), boxFloat(row + 1)), vec2(boxFloat(row + 2), boxFloat(row + 3)),
                         boxFloat(row + 4));
}

// The union of the first `count` shapes and, melted by a smooth minimum of width `blend`, of the
// first `boxes` fused boxes, with its gradient; the nearest shape and box come back too.
vec3 unionOf(vec2 p, int count, int boxes, float blend, out int nearest, out int nearestBox) {
    vec3 d = vec3(1e6, 0.0, 0.0);
    nearest = 0;
    nearestBox = 0;
    for (int i = 0; i < 32; ++i) {
        if (i >= count) break;
        vec3 di = shapeDistance(i, p);
        if (di.x < d.x) { d = di; nearest = i; }
    }
    vec3 fused = vec3(1e6, 0.0, 0.0);
    float best = 1e6;
    for (int i = 0; i < 4; ++i) {
        if (i >= boxes) break;
        vec3 di = boxDistance(i, p);
        if (di.x < best) { best = di.x; nearestBox = i; }
        fused = i == 0 ? di : smoothUnion(fused, di, blend);
    }
    return d.x <= fused.x ? d : fused;
}
