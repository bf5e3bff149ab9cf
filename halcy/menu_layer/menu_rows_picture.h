#pragma once

#include "halcy/menu_layer/menu_layer_frame.h"

#include "halcy/menus/menu_appearance.h"

#include <QImage>

namespace halcy {

// The rows of one laid-out card drawn once into a picture: the highlight pill, separators,
// section headers, and rows with their check marks, icons, titles and subtitles. Redrawn only
// when the card's structure changes; every frame moves, scales and fades the picture as it is.
struct HalcyMenuRowsPicture {
  const HalcyMenuLayout* layout = nullptr;
  const HalcyMenuAppearance* appearance = nullptr;
  std::optional<int> highlightRow;
  bool rtl = false;
  double devicePixelRatio = 1;

  QImage paint() const;
  bool operator==(const HalcyMenuRowsPicture&) const = default;
};

// The source's glyph (an icon name) at a pixel size, in a colour.
QImage halcyMenuGlyphImage(const QString& glyph, double size, const QColor& color, double dpr);

// The check mark of a row: a stroked tick, or a capsule for a mixed state.
void halcyPaintMenuMark(QPainter& painter, const QRectF& rect, const QColor& color, bool mixed);

}  // namespace halcy
