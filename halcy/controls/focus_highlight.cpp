#include "halcy/controls/focus_highlight.h"

#include "halcy/controls/control_focus.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>

namespace halcy {

HalcyFocusHighlight::HalcyFocusHighlight() : QObject(QCoreApplication::instance()) {
  // Ahead of every window and item: the mode turns before the press or key moves the focus.
  QCoreApplication::instance()->installEventFilter(this);
}

HalcyFocusHighlight* HalcyFocusHighlight::instance() {
  // Parented to the application, which may be made again by tests: one tracker per application.
  static QPointer<HalcyFocusHighlight> tracker;
  if (!tracker && QCoreApplication::instance()) tracker = new HalcyFocusHighlight();
  return tracker;
}

HalcyFocusHighlight* HalcyFocusHighlight::create(QQmlEngine*, QJSEngine*) {
  HalcyFocusHighlight* tracker = instance();
  QJSEngine::setObjectOwnership(tracker, QJSEngine::CppOwnership);
  return tracker;
}

QColor HalcyFocusHighlight::color() {
  return QColor::fromRgba(HalcyFocusRing::kColor);
}

bool HalcyFocusHighlight::shows(const QQuickItem* item) {
  const HalcyFocusHighlight* tracker = instance();
  return item && tracker && tracker->keyboard() && item->hasActiveFocus();
}

bool HalcyFocusHighlight::fromKeyboard(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
  switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return false;
    default:
      break;
  }
  const QString text = event.text();
  return text.isEmpty() || !text.at(0).isPrint();
}

bool HalcyFocusHighlight::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
      if (fromKeyboard(*static_cast<QKeyEvent*>(event))) setKeyboard(true);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      setKeyboard(false);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void HalcyFocusHighlight::setKeyboard(bool keyboard) {
  if (keyboard == _keyboard) return;
  _keyboard = keyboard;
  Q_EMIT changed();
}

namespace {

// Made with the application: a view asks for the tracker only once it shows a mark, which is
// after the key that brought the focus there.
void watchFromTheStart() {
  HalcyFocusHighlight::instance();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFromTheStart)

}  // namespace halcy
