#include "features/shell/intake/drop_slot_model.h"

#include "core/app/theme/app_typography.h"

namespace lyrette {

DropSlotModel::DropSlotModel(std::function<std::optional<LinkLanding>()> landingOf, QObject* parent)
    : QObject(parent), _landingOf(std::move(landingOf)) {}

void DropSlotModel::listenToWindowDrop() {
  connect(&WindowDrop::instance(), &WindowDrop::hoverChanged, this,
          [this] { hoverChanged(WindowDrop::instance().hover()); });
  hoverChanged(WindowDrop::instance().hover());
}

void DropSlotModel::hoverChanged(DropHover hover) {
  // The landing is asked for on a new hover only; leaving or landing keeps the last one, so
  // the card fades out with what it showed.
  if (hover == DropHover::over) {
    _landing = _landingOf();
    Q_EMIT landingChanged();
  }
  if (hover == _hover) return;
  _hover = hover;
  Q_EMIT layoutChanged();
}

void DropSlotModel::setWindowSize(QSizeF size) {
  if (size == _window) return;
  _window = size;
  Q_EMIT layoutChanged();
}

void DropSlotModel::setBottomSafeInset(qreal inset) {
  if (inset == _bottomSafeInset) return;
  _bottomSafeInset = inset;
  Q_EMIT layoutChanged();
}

qreal DropSlotModel::bottomBarInset(qreal bottomSafeInset) {
  return AppLayout::bottomBarInset(bottomSafeInset);
}

QRectF DropSlotModel::area() const {
  const QRectF target =
      _landing && _landing->target ? *_landing->target : QRectF(QPointF(0, 0), _window);
  return QRectF(
      QPointF(target.left() + sideInset, target.top()),
      QPointF(target.right() - sideInset, target.bottom() - bottomBarInset(_bottomSafeInset)));
}

}  // namespace lyrette
