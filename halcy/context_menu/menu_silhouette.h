#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_outline.h"

namespace halcy {

// The fused outline of two rounded rectangles (each read as its rectangle and its top-left
// horizontal radius): the zero line of their union's distance field blurred by a Gaussian of
// the fusion radius. With optics the parts also carry the coarse samples the liquid renderer
// refracts through. Uses this thread's scratch storage; one silhouette at a time per thread.
// Empty parts unless halcyMenuSilhouetteFits.
HalcyGlassOutlineParts halcyMenuSilhouetteParts(const HalcyRoundedRect& a,
                                                const HalcyRoundedRect& b, bool optics,
                                                double radius);

// Whether two shapes and a radius make a silhouette: edges, corners and radius within what a
// screen can hold, no negative side or corner, a radius of at least 1. Anything else would size
// the sampling grid from nonsense. Far-apart shapes sample a coarser grid than the radius asks
// for, so that the grid stays within a fixed number of cells.
bool halcyMenuSilhouetteFits(const HalcyRoundedRect& a, const HalcyRoundedRect& b, double radius);

// Mean of a Rice distribution: the expected distance from the origin of a point at distance
// nu blurred by an isotropic Gaussian of deviation sigma.
double halcyRiceMean(double nu, double sigma);

// This thread's stamp generation, so a test can run a silhouette across the wrap.
int halcyMenuFusionStamp();
void halcyMenuFusionSetStamp(int stamp);

}  // namespace halcy
