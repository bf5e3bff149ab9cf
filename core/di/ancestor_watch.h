#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <vector>

namespace lyrette {

// Tells its owner whenever an item on the way up from item moves to another parent, so that
// attached accessors can find their nearest scope again.
class AncestorWatch : public QObject {
 public:
  AncestorWatch(QQuickItem* item, std::function<void()> onMoved, QObject* parent);
  QQuickItem* item() const { return _item; }

 private:
  void rewatch();

  QPointer<QQuickItem> _item;
  std::function<void()> _onMoved;
  std::vector<QMetaObject::Connection> _connections;
};

}  // namespace lyrette
