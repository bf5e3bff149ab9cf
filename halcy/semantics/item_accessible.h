#pragma once

#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace halcy {

// The accessible face of an item that describes itself from C++ (Qt Quick reads Accessible.*
// only from QML): its window, its place among Qt Quick's accessible nodes, its rectangle on the
// screen and its shown and enabled states.
class HalcyItemAccessible : public QAccessibleObject {
 public:
  explicit HalcyItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}
  QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
  QWindow* window() const override { return item()->window(); }
  // The nearest ancestor that is an accessible node, or the window, as Qt Quick's own nodes
  // answer: ancestors without a node of their own are passed over.
  QAccessibleInterface* parent() const override;
  QRect rect() const override;
  QAccessible::State state() const override;
};

}  // namespace halcy
