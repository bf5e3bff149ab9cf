#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace halcy {

// The identity of one captured backdrop: layers holding the same key read the same capture.
class GlassBackdropKey : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
};

// Groups the glass of a screen region on one captured backdrop: every glass layer below that
// reads the plane shares its key, so what lies behind them is captured once. The capture is of
// the backdrop item, which must not hold the glass that reads it.
class GlassPlane : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

 public:
  explicit GlassPlane(QQuickItem* parent = nullptr);

  QQuickItem* backdrop() const { return _backdrop; }
  void setBackdrop(QQuickItem* backdrop);
  // Lives as long as the plane.
  GlassBackdropKey* backdropKey() const { return _key; }
  // Whether glass at the item may read this plane: it must not lie inside the captured backdrop.
  bool readableFrom(const QQuickItem* item) const;
  // The nearest plane above the item that the item may read, or none.
  static GlassPlane* nearestReadable(const QQuickItem* item);
  // What is drawn under from between it and this plane, lowest first: on each level from the
  // plane's child down to from, the siblings painted before it. The backdrop and an item holding
  // it are left out: the plane's capture holds the backdrop already. Empty when from does not
  // lie below the plane.
  std::vector<QQuickItem*> paintedBeneath(const QQuickItem* from) const;

 Q_SIGNALS:
  void backdropChanged();

 private:
  QPointer<QQuickItem> _backdrop;
  GlassBackdropKey* _key;
};

}  // namespace halcy
