#include "core/di/ancestor_watch.h"

#include <QHash>

namespace lyrette {

namespace {

QHash<const QQuickItem*, AncestorHub*>& hubs() {
  static QHash<const QQuickItem*, AncestorHub*> byItem;
  return byItem;
}

}  // namespace

AncestorHub* AncestorHub::of(QQuickItem* item) {
  if (AncestorHub* hub = hubs().value(item)) return hub;
  // Made before it is filed: linking files the hubs of the ancestors first.
  return new AncestorHub(item);
}

AncestorHub::AncestorHub(QQuickItem* item) : QObject(item), _item(item) {
  connect(item, &QQuickItem::parentChanged, this, [this] {
    link();
    Q_EMIT moved();
  });
  link();
  hubs().insert(item, this);
}

AncestorHub::~AncestorHub() {
  hubs().remove(_item);
}

void AncestorHub::link() {
  disconnect(_up);
  if (QQuickItem* parent = _item->parentItem())
    _up = connect(of(parent), &AncestorHub::moved, this, &AncestorHub::moved);
}

AncestorWatch::AncestorWatch(QQuickItem* item, std::function<void()> onMoved, QObject* parent)
    : QObject(parent), _item(item), _onMoved(std::move(onMoved)) {
  if (item) connect(AncestorHub::of(item), &AncestorHub::moved, this, [this] { _onMoved(); });
}

}  // namespace lyrette
