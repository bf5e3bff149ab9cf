#pragma once

#include "halcy/menu_layer/menu_motion.h"
#include "halcy/menus/menu_host.h"
#include "halcy/motion/clock_core.h"

#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace halcy {

class HalcyClock;
class HalcyFlightHandle;
class HalcyOverlay;

// The menu of a context-menu region: it owns the region's menu controller, runs its motion on a
// frame clock with the context-menu tuning, and attaches the menu to the lifted preview.
class HalcyContextMenuDriver final : public HalcyMotionHost {
 public:
  struct Hooks {
    // Launches (or returns the live) preview flight that carries the menu layer.
    std::function<std::shared_ptr<HalcyFlight>()> launch;
    // The menu has closed.
    std::function<void()> onClose;
    std::function<QString()> label;
  };

  HalcyContextMenuDriver(QQuickItem* region, QVariant tag, Hooks hooks);
  ~HalcyContextMenuDriver() override;

  HalcyMenuController& controller();
  // The motion, when the menu has been prepared.
  HalcyMenuMotion* motion();
  bool opening();
  // The menu attached to the preview, its entries set; none without entries or an overlay.
  HalcyMenuMotion* prepare(HalcyMenuEntryList entries, const HalcyMenuAttachment& attachment,
                           HalcyOverlay* overlay, QMarginsF insets);
  // The menu layer a flight carries beside the preview.
  QQuickItem* layer(HalcyFlightHandle* flight, QQuickItem* parent);
  // An event of the pointer that holds the open menu.
  static HalcyMenuPointerEvent menuEvent(HalcyMenuPointerPhase phase, int pointer, QPointF scene,
                                         qint64 timestampMicros);

  // Clock hooks.
  void advanceMotion(double now) override;
  bool motionSettled() override;
  bool motionGlowOnly() override;
  void settleMotion() override;
  std::optional<double> motionWakeTime() override;

 private:
  class Overlay;

  QPointer<QQuickItem> _region;
  QVariant _tag;
  Hooks _hooks;
  std::unique_ptr<HalcyClock> _clock;
  std::shared_ptr<Overlay> _overlay;
  std::shared_ptr<HalcyMenuController> _controller;
  std::shared_ptr<const HalcyMenuAppearance> _appearance;
};

}  // namespace halcy
