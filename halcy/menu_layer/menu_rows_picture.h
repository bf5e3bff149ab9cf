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
  // A transparent picture of the card's size, and its elements [from, to) drawn into it (the
  // highlight pill with the first).
  QImage blank() const;
  void paintElements(QImage& image, int from, int to) const;
  int elements() const { return layout ? static_cast<int>(layout->placed.size()) : 0; }
  bool operator==(const HalcyMenuRowsPicture&) const = default;
};

// Rows drawn a few elements at a time before the menu opens, so that the open menu's first frame
// finds its picture made. A controller holds one; its layer takes the picture when it is the one
// it would draw.
struct HalcyMenuRowsBuild {
  HalcyMenuRowsPicture picture;
  QImage image;
  int painted = 0;

  // Draws up to the first `limit` elements of `wanted`, starting again when it is another picture.
  void advance(const HalcyMenuRowsPicture& wanted, int limit);
  // The whole picture of `wanted`: what was built, finished, or drawn now.
  QImage take(const HalcyMenuRowsPicture& wanted);
};

// The source's glyph (an icon name) at a pixel size, in a colour.
QImage halcyMenuGlyphImage(const QString& glyph, double size, const QColor& color, double dpr);

// The check mark of a row: a stroked tick, or a capsule for a mixed state.
void halcyPaintMenuMark(QPainter& painter, const QRectF& rect, const QColor& color, bool mixed);

}  // namespace halcy
