#pragma once

#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>

namespace halcy {

// An item's inner content item: QML children declared on the host go into it (the host's
// default property forwards to the content item's data), it fills the host, and it can be
// swapped for another item that takes over the children.
class HalcyContentSlot {
 public:
  // Takes ownership of content (a Qt child of host).
  HalcyContentSlot(QQuickItem* host, QQuickItem* content);

  QQuickItem* item() const { return _content; }
  // The content item's data list, for the host's default property.
  QQmlListProperty<QObject> data() const;
  // Sizes the content to the host; call from the host's geometryChange.
  void fit();
  // Moves every child item and Qt child into replacement, which becomes the content item; the
  // old content item is deleted soon after.
  void replace(QQuickItem* replacement);

 private:
  QQuickItem* _host;
  QPointer<QQuickItem> _content;
};

}  // namespace halcy
