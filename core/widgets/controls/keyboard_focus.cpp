#include "core/widgets/controls/keyboard_focus.h"

#include "core/widgets/layout/focus_landing.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette {

namespace {

bool typing(const QQuickItem* focused) {
  return focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit")) &&
         !focused->property("readOnly").toBool();
}

}  // namespace

void KeyboardFocus::tapped(QQuickItem* control) {
  const QQuickWindow* window = control ? control->window() : nullptr;
  if (control && !(window && typing(window->activeFocusItem())))
    control->forceActiveFocus(Qt::MouseFocusReason);
}

void KeyboardFocus::pressedByAssistant(QQuickItem* control) {
  if (control) control->forceActiveFocus(Qt::OtherFocusReason);
}

bool KeyboardFocus::leaveField(QQuickItem* field) {
  for (QQuickItem* pane = field ? field->parentItem() : nullptr; pane; pane = pane->parentItem()) {
    QQuickItem* named = FocusLanding::mainControlOf(pane);
    if (!named || named == field || field->isAncestorOf(named)) continue;
    named->forceActiveFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

void KeyboardFocus::landOnMainControl(QQuickItem* pane) {
  QQuickWindow* window = pane ? pane->window() : nullptr;
  QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  QQuickItem* named = FocusLanding::mainControlOf(pane);
  const bool here =
      !focused || focused == pane || pane->isAncestorOf(focused) || focused->isAncestorOf(pane);
  if (named && here && named != focused) named->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace lyrette
