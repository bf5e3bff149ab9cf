#pragma once

#include "halcy/controls/control_host.h"
#include "halcy/lens/lens_driver.h"

#include <functional>

namespace halcy {

// A control host over a lens control's model: the model gets the host's clock, rebuild and
// after-frame ports, and pointer steps go to it in local coordinates at motion time.
template <typename Model>
class HalcyLensControl : public HalcyControlBase {
 public:
  // The lens's fixed step until the window says otherwise.
  static constexpr double kFrameRate = 60;

  explicit HalcyLensControl(QQuickItem* parent = nullptr)
      : HalcyControlBase(parent),
        _model(HalcyLensHost{.now = [this] { return clock().now(); },
                             .wake = [this] { clock().wake(); },
                             .rebuild = [this] { markNeedsBuild(); },
                             .reconcileAfterFrame =
                                 [this](std::function<bool()> action) {
                                   reconcileAfterFrame(std::move(action));
                                 }},
               kFrameRate) {}

  Model& model() { return _model; }
  const Model& model() const { return _model; }

  void advanceMotion(double now) override { _model.advanceMotion(now); }
  void settleMotion() override {
    if (HalcyLensMotion* lens = _model.lens()) lens->settle();
  }

 protected:
  void onControlDown(const HalcyPointerEvent& event, double now) override {
    _model.onControlDown(event.position, now);
  }
  void onControlMove(const HalcyPointerEvent& event, double now) override {
    _model.onControlMove(event.position, now);
  }
  void onControlUp(const HalcyPointerEvent& event, double now) override {
    _model.onControlUp(event.position, now);
  }
  void onControlCancel(double now) override {
    if (_model.lens()) _model.onControlCancel(now);
  }
  void deliverMotionEvents() override { _model.deliverMotionEvents(); }
  void itemChange(ItemChange change, const ItemChangeData& data) override {
    HalcyControlBase::itemChange(change, data);
    if (change == ItemSceneChange) _model.setMounted(data.window != nullptr);
  }

  Model _model;
};

}  // namespace halcy
