#pragma once

#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace halcy {

// The bundled icon font at a pixel size (rounded, at least 1), for items that paint glyphs
// themselves: a glyph is its name's ligature in this font.
inline QFont halcyIconFont(double pixelSize) {
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  return font;
}

}  // namespace halcy
