#include "core/di/ancestor_watch.h"

namespace lyrette {

AncestorWatch::AncestorWatch(QQuickItem* item, std::function<void()> onMoved, QObject* parent)
    : QObject(parent), _item(item), _onMoved(std::move(onMoved)) {
  rewatch();
}

void AncestorWatch::rewatch() {
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  for (auto* item = _item.data(); item; item = item->parentItem()) {
    _connections.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
      rewatch();
      _onMoved();
    }));
  }
}

}  // namespace lyrette
