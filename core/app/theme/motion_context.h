#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// How a view asks whether the platform wants reduced motion: `Motion.reduced` on an animation,
// a Behavior, a Transition or an item reads the design system's media scope above it (outside
// every media scope, the desktop's answer, as MotionPolicy gives it), so every
// animation of ours is written `duration: Motion.reduced ? 0 : 200` (or is switched off, or
// changes its end state) and jumps to its end when motion is reduced. A QML animation that does
// not ask fails the source check of the views.
class MotionContext : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Motion)
  QML_UNCREATABLE("Attached to every animation and item")
  QML_ATTACHED(MotionContext)
  Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged)

 public:
  explicit MotionContext(QObject* owner);
  static MotionContext* qmlAttachedProperties(QObject* object);

  bool reduced() const { return _reduced; }
  // For C++ animations: whether the media scope above item (else the desktop) asks for
  // reduced motion.
  static bool reducedAt(const QQuickItem* item);

 Q_SIGNALS:
  void reducedChanged();

 private:
  // Finds the media scope again (whenever an item on the way up moves) and reads it.
  void resolve();
  void read();

  QPointer<QQuickItem> _item;
  QPointer<QObject> _media;
  QMetaObject::Connection _mediaChanged;
  bool _reduced = false;
};

}  // namespace lyrette
