#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// The containment mask of a title strip's drag region: a point over a control that a page
// places in the strip (an item below the region whose "titleStripControl" property is true,
// such as a search pill) is left to that control; every other point of the strip stays the
// region's, so the window still moves from anywhere else in it.
class TitleStripMask : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* region READ region WRITE setRegion NOTIFY regionChanged)

 public:
  using QObject::QObject;

  QQuickItem* region() const { return _region; }
  void setRegion(QQuickItem* region);

  // point is in the region's coordinates.
  Q_INVOKABLE bool contains(const QPointF& point) const;

 Q_SIGNALS:
  void regionChanged();

 private:
  QPointer<QQuickItem> _region;
};

}  // namespace lyrette
