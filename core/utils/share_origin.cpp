#include "core/utils/share_origin.h"

#include <QHashFunctions>
#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette {

ShareOrigin ShareOrigin::of(const QQuickItem* item) {
  const QQuickWindow* window = item ? item->window() : nullptr;
  if (window && item->width() > 0 && item->height() > 0) {
    return {QRectF(item->mapToScene(QPointF(0, 0)), item->size())};
  }
  // QWindow sizes are already logical (device pixels divided by the ratio).
  return {window ? QRectF(QPointF(0, 0), QSizeF(window->size())) : QRectF()};
}

size_t qHash(const ShareOrigin& origin, size_t seed) noexcept {
  const QRectF& r = origin.rect;
  return qHashMulti(seed, r.x(), r.y(), r.width(), r.height());
}

}  // namespace lyrette
