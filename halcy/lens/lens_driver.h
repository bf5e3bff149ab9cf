#pragma once

#include "halcy/lens/lens_motion.h"

#include <functional>
#include <memory>

namespace halcy {

// What a lens control needs of its control host and clock.
struct HalcyLensHost {
  // The clock's current motion time, seconds.
  std::function<double()> now;
  std::function<void()> wake;
  // The control's content must be built again.
  std::function<void()> rebuild;
  // Runs the action once after the next frame (only the latest one handed in); a true result
  // wakes the clock.
  std::function<void(std::function<bool()>)> reconcileAfterFrame;
};

// The connection between a control host and the lens of its control: presses go to the lens
// along the track, the clock advances it, and a reported selection is checked after the next
// frame against what the control's configuration shows.
class HalcyLensDriver {
 public:
  explicit HalcyLensDriver(HalcyLensHost host) : _host(std::move(host)) {}
  virtual ~HalcyLensDriver() = default;

  HalcyLensMotion* lens() const { return _lens.get(); }

  void lensDown(double track, double y, double t) { _lens->pointerDown(t, track, y); }
  void lensMove(double track, double y, double t) { _lens->pointerMove(t, track, y); }
  void lensUp(double track, double y, double t) { _lens->pointerUp(t, track, y); }
  void lensCancel(double t) { _lens->pointerCancel(t); }
  // After the next frame, moves the lens back to what read returns when it shows another index.
  void reconcileSelection(std::function<int()> read);

 protected:
  void setLens(std::unique_ptr<HalcyLensMotion> lens) { _lens = std::move(lens); }
  double now() const { return _host.now(); }
  void wake() const { _host.wake(); }
  void rebuild() const { _host.rebuild(); }

 private:
  HalcyLensHost _host;
  std::unique_ptr<HalcyLensMotion> _lens;
};

}  // namespace halcy
