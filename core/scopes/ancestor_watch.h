#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace lyrette {

// The hub of an item that a watch lies below (see ancestor_watch.cpp).
class AncestorHub;

// Tells its owner whenever an item on the way up from item moves to another parent, so that
// attached accessors can find their nearest scope again.
class AncestorWatch : public QObject {
 public:
  AncestorWatch(QQuickItem* item, std::function<void()> onMoved, QObject* parent);
  ~AncestorWatch() override;
  QQuickItem* item() const { return _item; }

 private:
  friend class AncestorHub;
  QPointer<QQuickItem> _item;
  std::function<void()> _onMoved;
  AncestorHub* _hub = nullptr;
};

}  // namespace lyrette
