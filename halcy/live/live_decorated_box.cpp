#include "halcy/live/live_decorated_box.h"

#include <QPainter>
#include <QPainterPath>

namespace halcy {

HalcyLiveDecoratedBox::HalcyLiveDecoratedBox(QQuickItem* parent) : QQuickPaintedItem(parent) {
  if (parent) polish();
}

void HalcyLiveDecoratedBox::componentComplete() {
  QQuickPaintedItem::componentComplete();
  _binding.setAttached(window() != nullptr);
}

void HalcyLiveDecoratedBox::updatePolish() {
  _binding.setAttached(window() != nullptr);
}

void HalcyLiveDecoratedBox::bind(HalcyValueListenable<HalcyBoxDecoration>* decoration) {
  // A fixed value is read once (now and at attach); there is nothing to listen to.
  HalcyListenable* listenable = decoration && !decoration->isFixed() ? decoration : nullptr;
  _binding.bindLive(listenable, [this, decoration] {
    if (decoration) setDecoration(decoration->value());
  });
}

void HalcyLiveDecoratedBox::setDecoration(const HalcyBoxDecoration& decoration) {
  if (decoration == _decoration) return;
  _decoration = decoration;
  ++_repaints;
  update();
}

void HalcyLiveDecoratedBox::paint(QPainter* painter) {
  const QRectF box = boundingRect();
  if (box.isEmpty()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  const double inset = _decoration.borderWidth / 2;
  const QRectF shape = box.adjusted(inset, inset, -inset, -inset);
  QPainterPath path;
  path.addRoundedRect(shape, _decoration.radius, _decoration.radius);
  if (_decoration.color.alpha() > 0) painter->fillPath(path, _decoration.color);
  if (_decoration.borderWidth > 0 && _decoration.borderColor.alpha() > 0) {
    painter->strokePath(path, QPen(_decoration.borderColor, _decoration.borderWidth));
  }
}

void HalcyLiveDecoratedBox::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _binding.setAttached(data.window != nullptr);
  QQuickPaintedItem::itemChange(change, data);
}

}  // namespace halcy
