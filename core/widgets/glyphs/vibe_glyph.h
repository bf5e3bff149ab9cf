#pragma once

#include "core/data/models/vibe.h"
#include "core/widgets/glyphs/glyph_drawing.h"

#include <QColor>

namespace lyrette {

// The still glyph of a vibe in its 24-unit design box, edge to edge.
GlyphDrawing vibeGlyph(Vibe vibe);

// The vibe's own colour: the record label's colour and where the picker's ink starts.
QColor vibeBaseColor(Vibe vibe);

// The ink of a vibe's glyph on that ground: it stands out whatever the ground.
QColor vibeInkOn(Vibe vibe, const QColor& ground);

}  // namespace lyrette
