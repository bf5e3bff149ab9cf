#include "halcy/controls/press.h"

#include "halcy/controls/control_focus.h"
#include "halcy/controls/focus_highlight.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QKeyEvent>

namespace halcy {

namespace {

// A single-key activator: Control, Shift, Alt and Meta each make it another chord.
bool plain(const QKeyEvent& event) {
  return (event.modifiers() &
          (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

struct StepKey {
  int key;
  int step;
  HalcyAxis axis;
};

constexpr StepKey kStepKeys[] = {
    {Qt::Key_Left, -1, HalcyAxis::horizontal},
    {Qt::Key_Right, +1, HalcyAxis::horizontal},
    {Qt::Key_Down, -1, HalcyAxis::vertical},
    {Qt::Key_Up, +1, HalcyAxis::vertical},
};

}  // namespace

// Resolved on every call: the template form caches its lookup for good, and a lookup made
// before Qt Quick's QML types are registered would stay empty.
QQuickAccessibleAttached* halcyAccessibleOf(QQuickItem* item) {
  const QQmlAttachedPropertiesFunc attach =
      qmlAttachedPropertiesFunction(item, &QQuickAccessibleAttached::staticMetaObject);
  if (!attach) return nullptr;
  return qobject_cast<QQuickAccessibleAttached*>(qmlAttachedPropertiesObject(item, attach, true));
}

HalcyPress::HalcyPress(QQuickItem* parent)
    : HalcyAccessibleNode(parent), _listener(new HalcyTouchListener(this)) {
  _listener->setSize(size());
  _listener->onDown = [this](const HalcyPointerEvent& event, HalcyMicros delay) {
    if (_config.target) _config.target->pressDown(event, delay);
  };
  _listener->onMove = [this](const HalcyPointerEvent& event) {
    if (_config.target) _config.target->pressMove(event);
  };
  _listener->onUp = [this](const HalcyPointerEvent& event) {
    if (_config.target) _config.target->pressUp(event);
  };
  _listener->onCancel = [this](const HalcyPointerEvent& event) {
    if (_config.target) _config.target->pressCancel(event);
  };
  _listener->onLost = [this](const HalcyPointerEvent& event) {
    if (_config.target) _config.target->pressLost(event);
  };
  applyFocus();
  if (HalcyFocusHighlight* highlight = HalcyFocusHighlight::instance())
    connect(highlight, &HalcyFocusHighlight::changed, this, &HalcyPress::updateHighlight);
}

HalcyPress::~HalcyPress() {
  _listener->onDown = nullptr;
  _listener->onMove = nullptr;
  _listener->onUp = nullptr;
  _listener->onCancel = nullptr;
  _listener->onLost = nullptr;
}

void HalcyPress::configure(Config config) {
  const bool focusChanged =
      config.enabled != _config.enabled || config.focusable != _config.focusable;
  _config = std::move(config);
  // Without a target the press handles no pointers at all.
  _listener->setEnabled(_config.target != nullptr);
  _listener->setCompetes(_config.competes.value_or(_config.enabled));
  _listener->setAxis(_config.axis);
  _listener->setDefersInScroll(_config.defersInScroll);
  applySemantics();
  placeRing();
  if (focusChanged) {
    applyFocus();
    updateHighlight();
  }
}

void HalcyPress::applyFocus() {
  // Desktop focus traversal is the traditional mode: a disabled control takes no focus.
  const bool canFocus = _config.focusable && _config.enabled;
  if (!canFocus && hasActiveFocus()) setFocus(false);
  setActiveFocusOnTab(canFocus);
  if (_config.focusSemantics) {
    auto* accessible = halcyAccessibleOf(this);
    if (accessible) accessible->set_focusable(canFocus);
  }
}

void HalcyPress::applySemantics() {
  if (!_config.semantics) return;
  auto* accessible = halcyAccessibleOf(this);
  if (!accessible) return;
  if (_config.semantics->button) accessible->setRole(QAccessible::Button);
  accessible->setName(_config.semantics->label);
  accessible->setDescription(_config.semantics->description);
  onAccessiblePress = [this] {
    if (_config.semantics && _config.semantics->enabled && _config.semantics->onTap) {
      _config.semantics->onTap();
    }
  };
}

void HalcyPress::keyPressEvent(QKeyEvent* event) {
  event->ignore();
  if (!_config.enabled) return;
  const int key = event->key();
  const bool activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  if (_config.onActivate && activates && plain(*event)) {
    _config.onActivate();
    event->accept();
    return;
  }
  if (!_config.onStep || !plain(*event)) return;
  const HalcyAxis axis = _config.axis.value_or(HalcyAxis::horizontal);
  for (const StepKey& row : kStepKeys) {
    if (row.axis == axis && row.key == key) {
      _config.onStep(row.step);
      event->accept();
      return;
    }
  }
}

void HalcyPress::focusInEvent(QFocusEvent* event) {
  QQuickItem::focusInEvent(event);
  updateHighlight();
}

void HalcyPress::focusOutEvent(QFocusEvent* event) {
  QQuickItem::focusOutEvent(event);
  updateHighlight();
}

void HalcyPress::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _listener->setSize(newGeometry.size());
  placeRing();
}

void HalcyPress::placeRing() {
  // The ring comes and goes beside the control's items, which keep their state.
  const bool shows = _config.showsFocusRing && _highlighted;
  if (shows && !_ring) {
    _ring = new HalcyFocusRing(this);
    _ring->setZ(1);
  } else if (!shows && _ring) {
    delete _ring;
    _ring = nullptr;
  }
  if (_ring) _ring->placeAround(QRectF(QPointF(0, 0), size()));
}

void HalcyPress::updateHighlight() {
  // Assistive technology hears the focus however it came; the mark shows the keyboard's only.
  if (_config.focusSemantics) {
    auto* accessible = halcyAccessibleOf(this);
    if (accessible) accessible->set_focused(_config.enabled && hasActiveFocus());
  }
  const bool highlight = _config.enabled && HalcyFocusHighlight::shows(this);
  if (highlight == _highlighted) return;
  _highlighted = highlight;
  placeRing();
  if (_config.onFocusHighlight) _config.onFocusHighlight(highlight);
}

}  // namespace halcy
