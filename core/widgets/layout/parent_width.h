#pragma once

#include <QObject>
#include <QQuickItem>

#include <functional>

namespace lyrette {

// Hands an item its parent's width, now and at each change, for the parent it has at the time
// of follow (call it again when the parent changes): a painted part of a page as wide as what
// holds it unless given a width.
class ParentWidth {
 public:
  ParentWidth() = default;
  ParentWidth(const ParentWidth&) = delete;
  ParentWidth& operator=(const ParentWidth&) = delete;
  ~ParentWidth() { QObject::disconnect(_connection); }

  void follow(QQuickItem* item, const std::function<void(double)>& take) {
    QObject::disconnect(_connection);
    QQuickItem* parent = item->parentItem();
    if (!parent) return;
    _connection = QObject::connect(parent, &QQuickItem::widthChanged, item,
                                   [parent, take] { take(parent->width()); });
    take(parent->width());
  }

 private:
  QMetaObject::Connection _connection;
};

}  // namespace lyrette
