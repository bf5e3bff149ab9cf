#include "core/widgets/controls/tappable_row_item.h"

#include "core/widgets/controls/keyboard_focus.h"
#include "core/widgets/controls/tappable_row_access.h"

#include "halcy/controls/control_focus.h"
#include "halcy/controls/focus_highlight.h"

#include <QCursor>
#include <QDebug>
#include <QKeyEvent>
#include <QQuickWindow>

#include <utility>

namespace lyrette {

TappableRowItem::TappableRowItem(QQuickItem* parent) : HalcyShownPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton);
  // Hovered while inactive too: given an action, the row shows the hover ink at once.
  setAcceptHoverEvents(true);
  if (auto* highlight = halcy::HalcyFocusHighlight::instance())
    connect(highlight, &halcy::HalcyFocusHighlight::changed, this, &TappableRowItem::followFocus);
}

TappableRowItem::~TappableRowItem() = default;

bool TappableRowItem::focusShown() const {
  return _active && halcy::HalcyFocusHighlight::shows(this);
}

void TappableRowItem::setActive(bool active) {
  if (active == _active) return;
  _active = active;
  if (active) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
    _pressed = false;
    // Qt keeps the focus on an item that has it; a view inside the row keeps its own.
    if (window() && window()->activeFocusItem() == this) setFocus(false);
  }
  setActiveFocusOnTab(active);
  activeHasChanged();
  Q_EMIT activeChanged();
  followFocus();
  Q_EMIT inkChanged();
  update();
}

void TappableRowItem::setRingPlace(double inset, double cornerRadius) {
  _ringInset = inset;
  _ringRadius = cornerRadius;
  if (_ring) {
    _ring->setCornerRadius(cornerRadius);
    _ring->placeAround(boundingRect().adjusted(inset, inset, -inset, -inset));
  }
}

void TappableRowItem::activate() {
  if (!_active) return;
  Q_EMIT activated();
  if (!_scriptAction.isCallable()) return;
  QJSValue call = _scriptAction;
  const QJSValue result = call.call();
  if (result.isError()) qWarning().noquote() << objectName() << "failed:" << result.toString();
}

void TappableRowItem::pressByAssistant() {
  if (!_active) return;
  KeyboardFocus::pressedByAssistant(this);
  activate();
}

void TappableRowItem::setInk(bool hovered, bool pressed) {
  if (hovered == _hovered && pressed == _pressed) return;
  _hovered = hovered;
  _pressed = pressed;
  Q_EMIT inkChanged();
  if (_active) update();
}

void TappableRowItem::followFocus() {
  const bool shows = focusShown();
  if (shows && !_ring) {
    _ring = new halcy::HalcyFocusRing(this);
    _ring->setObjectName(QStringLiteral("focusRing"));
    _ring->setZ(2);
  } else if (!shows && _ring) {
    delete std::exchange(_ring, nullptr);
  }
  setRingPlace(_ringInset, _ringRadius);
  if (shows == _shown) return;
  _shown = shows;
  Q_EMIT inkChanged();
  update();
}

void TappableRowItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyShownPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (_ring && newGeometry.size() != oldGeometry.size()) setRingPlace(_ringInset, _ringRadius);
}

void TappableRowItem::itemChange(ItemChange change, const ItemChangeData& data) {
  HalcyShownPaintedItem::itemChange(change, data);
  // Also when a view inside the row takes the focus: the ring surrounds the row.
  if (change == ItemActiveFocusHasChanged) followFocus();
}

void TappableRowItem::mousePressEvent(QMouseEvent* event) {
  if (!_active) {
    event->ignore();
    return;
  }
  setInk(_hovered, true);
  event->accept();
}

void TappableRowItem::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = _pressed && boundingRect().contains(event->position());
  setInk(_hovered, false);
  if (!tapped || !_active) return;
  // The row the user acted on holds the keyboard: what it opens takes it on from there, and
  // back gives it back here. A click brings no ring.
  forceActiveFocus(Qt::MouseFocusReason);
  activate();
}

void TappableRowItem::mouseUngrabEvent() {
  // Someone else took the pointer (a flick, a context menu's hold): no tap.
  setInk(_hovered, false);
}

void TappableRowItem::hoverEnterEvent(QHoverEvent* event) {
  // A finger on the screen is a press, not a hover.
  const QPointingDevice* device = event->pointingDevice();
  setInk(!device || device->type() != QInputDevice::DeviceType::TouchScreen, _pressed);
}

void TappableRowItem::hoverLeaveEvent(QHoverEvent*) {
  setInk(false, _pressed);
}

void TappableRowItem::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (_active) {
        activate();
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  // The Menu key and Shift+F10 reach the context-menu region around the row.
  event->ignore();
}

QAccessible::State TappableRowAccess::state() const {
  const TappableRowItem* item = row();
  QAccessible::State state;
  const QQuickWindow* window = item->window();
  state.invisible = !window || !window->isVisible() || !item->isVisible() ||
                    qFuzzyIsNull(item->opacity()) || item->size().isEmpty() ||
                    !halcy::halcyItemInView(item);
  state.offscreen = state.invisible;
  state.disabled = !item->isEnabled();
  // A hidden row (the self row while a search hides it) takes no focus.
  state.focusable = item->active() && item->isVisible();
  state.focused = item->hasActiveFocus();
  return state;
}

}  // namespace lyrette
