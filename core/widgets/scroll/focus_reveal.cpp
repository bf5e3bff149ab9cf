#include "core/widgets/scroll/focus_reveal.h"

#include "core/widgets/feed/letter_feed_view.h"

#include <QtQuick/private/qquickflickable_p.h>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>

namespace lyrette {

namespace {

// How far a box must move along one axis to stand inside the room: none when it does; a box
// larger than the room shows its start.
double shift(double start, double end, double roomStart, double roomEnd) {
  if (start < roomStart) return start - roomStart;
  if (end > roomEnd) return std::min(end - roomEnd, start - roomStart);
  return 0;
}

QRectF sceneBox(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Scrolls the flickable by the scene distance (dx, dy) as far as its extent allows; returns
// how far the content moved.
QPointF scrollFlickable(QQuickFlickable* flick, double dx, double dy) {
  const QPointF before(flick->contentX(), flick->contentY());
  if (dy != 0 && flick->contentHeight() > flick->height()) {
    const double lowest = flick->originY() - flick->topMargin();
    const double highest =
        flick->originY() + flick->contentHeight() + flick->bottomMargin() - flick->height();
    flick->setContentY(std::clamp(before.y() + dy, lowest, std::max(lowest, highest)));
  }
  if (dx != 0 && flick->contentWidth() > flick->width()) {
    const double lowest = flick->originX() - flick->leftMargin();
    const double highest =
        flick->originX() + flick->contentWidth() + flick->rightMargin() - flick->width();
    flick->setContentX(std::clamp(before.x() + dx, lowest, std::max(lowest, highest)));
  }
  return QPointF(flick->contentX(), flick->contentY()) - before;
}

}  // namespace

void FocusRevealAttached::setTopInset(double inset) {
  if (inset == _top) return;
  _top = inset;
  Q_EMIT changed();
}

void FocusRevealAttached::setBottomInset(double inset) {
  if (inset == _bottom) return;
  _bottom = inset;
  Q_EMIT changed();
}

void FocusRevealAttached::moved() {
  QPointer<QQuickItem> item = qobject_cast<QQuickItem*>(parent());
  if (!item) return;
  // Heard in the middle of its list's layout: scrolled once that is over.
  QTimer::singleShot(0, item, [item] {
    if (item->hasActiveFocus()) FocusReveal::reveal(item, true);
  });
}

FocusRevealAttached* FocusReveal::qmlAttachedProperties(QObject* object) {
  return new FocusRevealAttached(object);
}

QRectF FocusReveal::visiblePart(QQuickItem* view) {
  QRectF part = sceneBox(view);
  for (QQuickItem* at = view; at; at = at->parentItem()) {
    const auto* insets =
        qobject_cast<FocusRevealAttached*>(qmlAttachedPropertiesObject<FocusReveal>(at, false));
    if (at->clip() && at != view) part &= sceneBox(at);
    if (!insets || (insets->topInset() <= 0 && insets->bottomInset() <= 0)) continue;
    part &= sceneBox(at).adjusted(0, insets->topInset(), 0, -insets->bottomInset());
  }
  return part;
}

void FocusReveal::reveal(QQuickItem* item, bool placed) {
  if (!item || !item->window() || !item->isVisible()) return;
  // A feed places its letters when it is polished: one scrolled a moment ago (by the focus's
  // last move) is placed first, or the control would be measured where it was. Never while the
  // focus moves, which may be in the middle of making views.
  for (QQuickItem* at = item->parentItem(); at && placed; at = at->parentItem()) {
    if (qobject_cast<LetterFeedView*>(at)) at->ensurePolished();
  }
  QRectF target = sceneBox(item).adjusted(-air, -air, air, air);
  if (target.isEmpty()) return;
  for (QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
    auto* flick = qobject_cast<QQuickFlickable*>(at);
    auto* feed = qobject_cast<LetterFeedView*>(at);
    if (!flick && !feed) continue;
    const QRectF room = visiblePart(at);
    if (room.isEmpty()) continue;
    const double dy = shift(target.top(), target.bottom(), room.top(), room.bottom());
    const double dx = shift(target.left(), target.right(), room.left(), room.right());
    if (flick) {
      const QPointF moved = scrollFlickable(flick, dx, dy);
      target.translate(-moved);
    } else if (dy != 0) {
      feed->scrollVisually(dy);
      target.translate(0, -dy);
    }
  }
}

void FocusReveal::follow() {
  static QPointer<QGuiApplication> following;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || following == app) return;
  following = app;
  QObject::connect(app, &QGuiApplication::focusObjectChanged, app, [](QObject* focus) {
    QPointer<QQuickItem> item = qobject_cast<QQuickItem*>(focus);
    if (!item) return;
    reveal(item);
    // Once more after the views have laid out what the focus move changed (a page that
    // opened, a row that grew).
    QTimer::singleShot(0, item, [item] { reveal(item, true); });
  });
}

namespace {
void followFocus() {
  FocusReveal::follow();
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(followFocus)

}  // namespace lyrette
