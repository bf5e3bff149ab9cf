#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/private/qquickitemchangelistener_p.h>
#include <QPointer>
#include <QQuickItem>

class QQuickAccessibleAttached;

namespace lyrette {

// What a tap target holds: its content, sized to the first child (none: no size), which it
// names; the target's activation by Return, Enter and Space (taken before the target's own
// handlers, as key handlers declared on it would be); and, for a target whose accessible role
// does not offer the press action itself (a tab's), the relay of a screen reader's press. The
// keys run the target's activate(), the relay its accessiblePressAction(). Many screens make tap
// targets: the child is followed without bindings, and keys and the relay need no objects of their
// own.
class TappableBody : public QQuickItem, private QQuickItemChangeListener {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* child READ child NOTIFY childChanged)

 public:
  explicit TappableBody(QQuickItem* parent = nullptr);
  ~TappableBody() override;

  QQuickItem* child() const { return _child; }

 Q_SIGNALS:
  void childChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void itemGeometryChanged(QQuickItem* item, QQuickGeometryChange change,
                           const QRectF& oldGeometry) override;
  void itemDestroyed(QQuickItem* item) override;
  void followFirstChild();
  void fit();
  void relayPress();
  void activateArea();

  QQuickItem* _child = nullptr;
  QPointer<QQuickItem> _area;
  QPointer<QQuickAccessibleAttached> _accessible;
  QMetaObject::Connection _pressRelay;
};

}  // namespace lyrette
