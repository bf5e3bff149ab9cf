#include "halcy/context_menu/context_menu_driver.h"

#include "halcy/flights/presentation.h"
#include "halcy/menus/menu_source.h"
#include "halcy/menus/menu_tuning.h"
#include "halcy/motion/item_clock.h"
#include "halcy/theme/theme_scope.h"

#include <private/qquickitem_p.h>

namespace halcy {

// The overlay the menu was prepared against. The region's menu builds its rows when it opens.
class HalcyContextMenuDriver::Overlay final : public HalcyMenuOverlay {
 public:
  explicit Overlay(HalcyOverlay* overlay) : _overlay(overlay) {}
  HalcyOverlay* item() const { return _overlay; }
  bool isMounted() const override { return _overlay && _overlay->window(); }
  QPointF fromGlobal(QPointF global) const override {
    return _overlay ? _overlay->mapFromScene(global) : global;
  }
  void insertPrebuild(HalcyMenuController&) override {}
  void removePrebuild() override {}

 private:
  QPointer<HalcyOverlay> _overlay;
};

HalcyContextMenuDriver::HalcyContextMenuDriver(QQuickItem* region, QVariant tag, Hooks hooks)
    : _region(region),
      _tag(std::move(tag)),
      _hooks(std::move(hooks)),
      _clock(std::make_unique<HalcyClock>(region, *this)) {}

HalcyContextMenuDriver::~HalcyContextMenuDriver() {
  // The menu may keep landing after its region has gone.
  if (_controller) _controller->dispose();
}

HalcyMenuController& HalcyContextMenuDriver::controller() {
  if (_controller) return *_controller;
  HalcyMenuHost host;
  host.now = [this] { return _clock->now(); };
  // No button blob: a context menu grows beside its preview.
  host.glyph = [] { return QVariant(); };
  host.context = [this] { return _region && _region->window() != nullptr; };
  host.label = [this]() -> std::optional<QString> {
    const QString label = _hooks.label ? _hooks.label() : QString();
    return label.isEmpty() ? std::nullopt : std::optional<QString>(label);
  };
  host.stamp = [this](const HalcyMenuPointerEvent& event) {
    return _clock->stampMicros(event.timestamp);
  };
  host.appearance = [this] {
    if (_region) _appearance = HalcyMenuAppearance::resolve(halcyThemeContextOf(_region));
    return _appearance;
  };
  host.tag = _tag;
  host.wake = [this] { _clock->wake(); };
  host.fadesSurface = [] { return false; };
  host.launch = [this] { return _hooks.launch ? _hooks.launch() : nullptr; };
  host.onClose = [this] {
    if (_hooks.onClose) _hooks.onClose();
  };
  _controller = HalcyMenuController::create(std::move(host));
  return *_controller;
}

HalcyMenuMotion* HalcyContextMenuDriver::motion() {
  return _controller ? dynamic_cast<HalcyMenuMotion*>(_controller->motion()) : nullptr;
}

bool HalcyContextMenuDriver::opening() {
  HalcyMenuMotion* current = motion();
  return current && current->phase() == HalcyMenuPhase::opening;
}

HalcyMenuMotion* HalcyContextMenuDriver::prepare(HalcyMenuEntryList entries,
                                                 const HalcyMenuAttachment& attachment,
                                                 HalcyOverlay* overlay, QMarginsF insets) {
  HalcyMenuController& menu = controller();
  HalcyMenuMotion* current = motion();
  if (current && current->phase() != HalcyMenuPhase::idle) {
    if (current->phase() == HalcyMenuPhase::closing) menu.beginReopenSession();
    return current;
  }
  menu.updateEntries(entries);
  if (!overlay || !entries || entries->empty() || !_region) return nullptr;
  const HalcyThemeContext theme = halcyThemeContextOf(_region);
  _appearance = HalcyMenuAppearance::resolve(theme);
  HalcyMenuContent& content = menu.menuContent();
  content.setRtl(QQuickItemPrivate::get(_region)->effectiveLayoutMirror);
  content.setTextStyle(HalcyTypography::resolve(_appearance->titleStyle, &theme));
  content.setTextScaler(1);
  content.beginSession();
  if (!_overlay || _overlay->item() != overlay) _overlay = std::make_shared<Overlay>(overlay);
  menu.prepare(overlay->size(), attachment.sourceRect, _overlay, insets,
               HalcyMenuTuning::contextMenu());
  current = motion();
  // The controller lays a reused motion out without its attachment: give it back.
  if (current) current->relayout(attachment, overlay->size(), attachment.sourceRect, insets);
  return current;
}

QQuickItem* HalcyContextMenuDriver::layer(HalcyFlightHandle* flight, QQuickItem* parent) {
  const HalcyMenuViews& views = HalcyMenuViews::current();
  if (!_controller || !views.layer) return nullptr;
  return views.layer(*_controller, flight, parent);
}

HalcyMenuPointerEvent HalcyContextMenuDriver::menuEvent(HalcyMenuPointerPhase phase, int pointer,
                                                        QPointF scene, qint64 timestampMicros) {
  HalcyMenuPointerEvent event;
  event.phase = phase;
  event.pointer = pointer;
  event.globalPosition = scene;
  event.buttons = phase == HalcyMenuPointerPhase::move ? Qt::LeftButton : Qt::NoButton;
  event.timestamp = timestampMicros;
  return event;
}

void HalcyContextMenuDriver::advanceMotion(double now) {
  controller().advance(now, _clock->framePeriod());
}

bool HalcyContextMenuDriver::motionSettled() {
  HalcyMenuMotionPort* current = _controller ? _controller->motion() : nullptr;
  return !current || current->isSettled();
}

bool HalcyContextMenuDriver::motionGlowOnly() {
  HalcyMenuMotionPort* current = _controller ? _controller->motion() : nullptr;
  return current && current->isGlowOnly();
}

void HalcyContextMenuDriver::settleMotion() {
  if (HalcyMenuMotionPort* current = _controller ? _controller->motion() : nullptr) {
    current->settle();
  }
}

std::optional<double> HalcyContextMenuDriver::motionWakeTime() {
  return _controller ? _controller->wakeTime() : std::nullopt;
}

}  // namespace halcy
