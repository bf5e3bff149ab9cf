#pragma once

#include "core/utils/app_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>

#include <chrono>

namespace lyrette {

// Where a layer's page lay lately. A page that grows or moves while the user aims at it (rows
// arriving above a field) can leave a tap on the barrier where its row just was; that tap was
// meant for the page and does not dismiss it.
class PageTrail {
 public:
  // How long a place the page left still counts: its 300 ms size animation and a reaction.
  static constexpr std::chrono::milliseconds memory{500};

  explicit PageTrail(const Clock& clock) : _clock(clock) {}

  // The page now lies at bounds (scene coordinates).
  void moved(const QRectF& bounds);
  // A frame showed the page where it lies: only a place the user saw can be aimed at (the page
  // passes through others while its route is laid out).
  void shown() { _nowShown = true; }
  // A press at point hit where the page lies or lay within the memory.
  bool aimedAt(QPointF point) const;

 private:
  struct Left {
    QRectF bounds;
    std::chrono::microseconds at;  // when the page left it
  };

  const Clock& _clock;
  QRectF _now;
  bool _nowShown = false;
  QList<Left> _left;
};

// The page trail of one item, for the barrier of its route: follows the item's geometry.
class SheetPageTrail : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)

 public:
  explicit SheetPageTrail(QObject* parent = nullptr);
  SheetPageTrail(const Clock& clock, QObject* parent = nullptr);

  QQuickItem* target() const { return _target; }
  void setTarget(QQuickItem* target);

  // True when a barrier press at scenePoint was aimed at the page that moved away from it.
  Q_INVOKABLE bool aimedAtPage(QPointF scenePoint) const { return _trail.aimedAt(scenePoint); }

 Q_SIGNALS:
  void targetChanged();

 private:
  void _record();
  void _watchWindow();

  PageTrail _trail;
  QPointer<QQuickItem> _target;
  QList<QMetaObject::Connection> _connections;
  QMetaObject::Connection _frames;
};

}  // namespace lyrette
