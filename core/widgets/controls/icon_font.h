#pragma once

#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace lyrette {

// The bundled icon font at a pixel size, for items that paint glyphs themselves (as
// `IconGlyph` shows them in QML): a glyph is its name's ligature in this font.
inline QFont iconFont(double size) {
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(std::max(1, int(std::lround(size))));
  return font;
}

}  // namespace lyrette
