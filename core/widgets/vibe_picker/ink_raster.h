#pragma once

#include "core/widgets/vibe_picker/marbled_ink.h"

#include <QImage>
#include <QPolygonF>
#include <QRegion>

#include <array>

namespace lyrette {

// The marbled ink drawn straight into a picture of the bar's box, for a scene graph that draws
// with a painter: only the pixels whose centres lie inside the silhouette (an x-monotone
// polygon symmetric about half, top points left to right, then bottom points back), each band
// solid, each seam a
// gradient across its mean soft width, edges covered by how much of a pixel a strip takes. The
// picture's pixel (0, 0) is the bar's pixel at origin. Answers the pixels drawn, in the bar's
// coordinates: the picture is blitted through that region and holds stale pixels elsewhere.
QRegion paintMarbledInk(QImage& image, QPoint origin, const QPolygonF& silhouette, double half,
                        const std::array<float, MarbledInk::kVertices * 2>& mesh);

}  // namespace lyrette
