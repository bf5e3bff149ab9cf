#include "core/widgets/controls/keyboard_focus.h"

#include "core/widgets/layout/focus_landing.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette {

namespace {

bool typing(const QQuickItem* control) {
  const QQuickWindow* window = control->window();
  const QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
  return focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit")) &&
         !focused->property("readOnly").toBool();
}

}  // namespace

void KeyboardFocus::tapped(QQuickItem* control) {
  if (control && !typing(control)) control->forceActiveFocus(Qt::MouseFocusReason);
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

}  // namespace lyrette
