#pragma once

#include <QImage>

namespace halcy {

// Blurs an image in place by a Gaussian of this sigma in its own pixels, with nothing beyond its
// edges: the exact separable kernel below a sigma of three pixels (at most 19 taps), three box
// passes each way above it (within a few levels of the kernel, at a cost that does not grow with
// the sigma). An 8-bit mask (Alpha8, Grayscale8) keeps its format; any other image becomes
// premultiplied ARGB32, whose channels are blurred alike and so stay premultiplied.
void halcyGaussianBlur(QImage& image, double sigma);

}  // namespace halcy
