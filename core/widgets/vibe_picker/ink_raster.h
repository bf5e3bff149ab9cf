#pragma once

#include "core/widgets/vibe_picker/ink_track.h"
#include "core/widgets/vibe_picker/marbled_ink.h"

#include <QImage>
#include <QPolygonF>
#include <QRegion>

#include <array>

namespace lyrette {

// The marbled ink drawn straight into a picture of the bar's box, for a scene graph that draws
// with a painter: only the pixels whose centres lie inside the silhouette (its half-thickness
// about the centre line at half, joined by lines between samples), each band solid, each seam a
// gradient across its mean soft width, edges covered by how much of a pixel a strip takes. The
// picture's pixel (0, 0) is the bar's pixel at origin. Answers the pixels drawn, in the bar's
// coordinates: the picture is blitted through that region and holds stale pixels elsewhere.
QRegion paintMarbledInk(QImage& image, QPoint origin, const InkOutline& silhouette, double half,
                        const std::array<float, MarbledInk::kVertices * 2>& mesh);

}  // namespace lyrette
