#include "halcy/live/live_item.h"

namespace halcy {

QObject* halcyItemLayer(const QQuickItem* item) {
  return item->property("layer").value<QObject*>();
}

HalcyLiveItem::HalcyLiveItem(QQuickItem* parent) : QQuickItem(parent) {
  if (parent) polish();
}

void HalcyLiveItem::componentComplete() {
  QQuickItem::componentComplete();
  _binding.setAttached(window() != nullptr);
}

void HalcyLiveItem::updatePolish() {
  _binding.setAttached(window() != nullptr);
}

void HalcyLiveItem::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _binding.setAttached(data.window != nullptr);
  QQuickItem::itemChange(change, data);
}

void HalcyLiveItem::requestRepaint() {
  ++_repaints;
  update();
}

void HalcyLiveItem::requestRelayout() {
  ++_relayouts;
  polish();
}

}  // namespace halcy
