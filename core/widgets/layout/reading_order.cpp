#include "core/widgets/layout/reading_order.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace lyrette {

ReadingOrder::ReadingOrder(QObject* parent) : QObject(parent) {}

void ReadingOrder::setContainer(QQuickItem* container) {
  if (container == _container) return;
  if (_container) _container->disconnect(this);
  _container = container;
  if (_container) {
    connect(_container, &QQuickItem::childrenChanged, this, &ReadingOrder::watchChildren);
    watchChildren();
  }
  Q_EMIT containerChanged();
}

void ReadingOrder::watchChildren() {
  if (!_container) return;
  for (QQuickItem* child : _container->childItems()) {
    // One connection per child however often the children change.
    connect(child, &QQuickItem::yChanged, this, &ReadingOrder::arrangeLater, Qt::UniqueConnection);
    connect(child, &QQuickItem::xChanged, this, &ReadingOrder::arrangeLater, Qt::UniqueConnection);
  }
  arrangeLater();
}

void ReadingOrder::arrangeLater() {
  if (_pending) return;
  _pending = true;
  // Once the list has placed every row of the change.
  QTimer::singleShot(0, this, [this] {
    _pending = false;
    if (_container) arrange(_container);
  });
}

bool ReadingOrder::arrange(QQuickItem* container) {
  const QList<QQuickItem*> children = container->childItems();
  QList<QQuickItem*> shown = children;
  std::stable_sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) {
    // Items less than a pixel apart stand on one line: the left one first.
    if (std::abs(a->y() - b->y()) >= 1) return a->y() < b->y();
    return a->x() < b->x();
  });
  // Qt 6.4 compares two empty lists by passing a null pointer to memcmp.
  if (children.isEmpty() || shown == children) return false;
  for (qsizetype i = 1; i < shown.size(); ++i) shown[i]->stackAfter(shown[i - 1]);
  return true;
}

}  // namespace lyrette
