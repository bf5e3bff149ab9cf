#pragma once

#include <QRectF>
#include <QtGlobal>

class QQuickItem;

namespace lyrette {

// Where a share sheet anchors: a rectangle in logical pixels, in window coordinates.
struct ShareOrigin {
  QRectF rect;

  // The item's own rectangle when it is in a window and has a non-empty size; otherwise the whole
  // window (or an empty rectangle when the item has no window at all).
  static ShareOrigin of(const QQuickItem* item);

  friend bool operator==(const ShareOrigin&, const ShareOrigin&) = default;
};

size_t qHash(const ShareOrigin& origin, size_t seed = 0) noexcept;

}  // namespace lyrette
