#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace lyrette {

// One per item that a watch lies below: says when its item moves to another parent, and passes
// on what its parent's hub says, so that a watch costs one connection however deep its item
// lies (a list builds many rows deep in the window, each with several watches). Owned by its
// item.
class AncestorHub : public QObject {
  Q_OBJECT

 public:
  // The item's hub, made on first use.
  static AncestorHub* of(QQuickItem* item);
  ~AncestorHub() override;

 Q_SIGNALS:
  // The item or one of its ancestors moved to another parent.
  void moved();

 private:
  explicit AncestorHub(QQuickItem* item);
  void link();

  QQuickItem* _item;
  QMetaObject::Connection _up;
};

// Tells its owner whenever an item on the way up from item moves to another parent, so that
// attached accessors can find their nearest scope again.
class AncestorWatch : public QObject {
 public:
  AncestorWatch(QQuickItem* item, std::function<void()> onMoved, QObject* parent);
  QQuickItem* item() const { return _item; }

 private:
  QPointer<QQuickItem> _item;
  std::function<void()> _onMoved;
};

}  // namespace lyrette
