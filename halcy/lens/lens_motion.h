#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/motion/flex_integrator.h"
#include "halcy/motion/flex_interaction.h"
#include "halcy/motion/flex_spec.h"
#include "halcy/motion/motion.h"
#include "halcy/motion/spring.h"
#include "halcy/motion/spring_state.h"
#include "halcy/motion/timeline.h"

#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

// One place the lens can rest: its centre along the track and the lens width over it.
struct HalcyLensSlot {
  double center = 0;
  double width = 0;
  bool operator==(const HalcyLensSlot&) const = default;
};

struct HalcyRubberBand {
  double limit = 0;
  double coefficient = 0;
  bool operator==(const HalcyRubberBand&) const = default;
};

// The constants of one lens; each control has exactly one instance.
struct HalcyLensTuning {
  bool selectsOnPress;
  double liftWidth;
  double liftHeight;
  HalcySpring travelSpring;
  HalcySpring sizeSpring;
  double travelDelay;
  double dropLead;
  double holdTime;
  bool holdFromPress;
  double holdPerPixel;
  double holdFreeDistance;
  HalcySpring flexSpring;
  HalcySpring followSpring;
  HalcyRubberBand rubberBand;
  double grabLiftDelay;
  double grabHold;
  double releaseTravelDelay;
  bool pressesChrome;
  double chromeActivationDelay;
  double chromeReleaseDelay;
  double chromeLateReleaseDelay;
  // None: under reduced motion the lens jumps.
  std::optional<HalcySpring> reducedTravelSpring;

  static const HalcyLensTuning& segmented();
  static const HalcyLensTuning& tabBar();
};

// A selection the user caused.
struct HalcyLensSelected {
  int index = -1;
  bool operator==(const HalcyLensSelected&) const = default;
};
using HalcyLensEvent = HalcyLensSelected;

// The selection lens of the segmented control and the tab bar: it slides between slots, lifts
// while pressed, follows a dragging finger with a rubber band past the ends, and squashes with
// its acceleration. Pure: every operation takes the event's motion time in seconds and the
// owner advances it every frame. Positions are along the track, never mirrored here.
class HalcyLensMotion : public HalcyMotionEvents<HalcyLensEvent> {
 public:
  using Selectable = std::function<bool(int index)>;

  HalcyLensMotion(int index, std::vector<HalcyLensSlot> slots, const HalcyLensTuning& tuning,
                  double frameRate, double restHeight, QSizeF chromeSize = QSizeF(0, 0));
  HalcyLensMotion(const HalcyLensMotion&) = delete;
  HalcyLensMotion& operator=(const HalcyLensMotion&) = delete;

  // Read at the model's current time (the time of its latest advance).
  double center() const;
  QSizeF size() const;
  double lift() const;
  double scaleX() const;
  double scaleY() const;
  HalcyFlexValues chrome() const;
  bool isSettled() const;

  const std::vector<HalcyLensSlot>& slots() const { return _slots; }
  // A new layout jumps the lens; it never animates.
  void setSlots(std::vector<HalcyLensSlot> slots);
  bool reducedMotion() const { return _reducedMotion; }
  void setReducedMotion(bool reduced);
  void setChromeSize(QSizeF size);
  void setSelectable(Selectable selectable) { _selectable = std::move(selectable); }
  bool isSelectable(int index) const;

  // Moves the lens to index; with notify the choice is reported as a user's.
  void select(int index, double t, bool notify = true);
  // Jumps to index without animation and drops any press.
  void place(int index, double t);
  void pointerDown(double t, double x, double y);
  void pointerMove(double t, double x, double y);
  void pointerUp(double t, double x, double y);
  void pointerCancel(double t);
  void advance(double t);
  void settle();
  // The slot whose centre is nearest to x, the lower one on a tie; −1 without slots.
  int slotAt(double x) const;
  // After a reported selection: back to the index the configuration shows. True when the lens
  // moved, so the control rebuilds and its clock wakes.
  bool reconcile(int wanted, double t);

  int selectedIndex() const { return _index; }
  double time() const { return _timeline.time(); }
  const HalcyLensTuning& tuning() const { return _tuning; }
  double restHeight() const { return _restHeight; }
  bool lifted() const { return _lifted; }
  bool pointerIsDown() const { return _pointer != nullptr; }
  double flexWidth() const { return _flexWidth; }
  const HalcyTimeline& timeline() const { return _timeline; }
  const HalcySpringState& travelChannel() const { return _travel; }
  const HalcySpringState& widthChannel() const { return _width; }
  const HalcySpringState& liftChannel() const { return _lift; }
  const HalcyFlexInteraction& chromeInteraction() const { return _chrome; }

 private:
  struct Pointer {
    double grabOffset = 0;
    bool dragging = false;
    bool moved = false;
    bool cancelled = false;
    bool blocked = false;
    double x = 0;
    double holdUntil = 0;
    double chromeReleaseAt = 0;
    bool fresh = false;
  };
  using PointerPtr = std::shared_ptr<Pointer>;

  bool slides() const;
  void travelTo(int index, double t);
  void liftToFull(double t);
  void drop(double t);
  void fixedStep(double tau);
  void flexRetarget(double tau);
  void follow(const Pointer& pointer, double tau);
  void choose(int index);
  void selectWithLift(int index, bool fromPress, double t);
  void pressChrome(const PointerPtr& pointer, double t, double x, double y);
  void releaseChrome(const PointerPtr& pointer, double t, double delay);
  void resetIntegrator();
  void resetIntegratorAt(double center);
  int clampIndex(int index) const;
  HalcyLensSlot slotOr(int index) const;

  const HalcyLensTuning& _tuning;
  double _restHeight;
  double _frameRate;
  bool _reducedMotion = false;
  std::vector<HalcyLensSlot> _slots;
  int _index = -1;
  Selectable _selectable;

  HalcyTimeline _timeline;
  HalcySubClock _subClock;
  HalcyFlexIntegrator _integrator;
  bool _integratorReset = false;

  HalcySpringState _travel;
  HalcySpringState _width;
  HalcySpringState _lift;
  HalcySpringState _drift;
  HalcySpringState _scaleX;
  HalcySpringState _scaleY;
  HalcyFlexInteraction _chrome;
  PointerPtr _chromeOwner;

  double _flexWidth = 0;
  bool _started = false;
  std::optional<QSizeF> _flexSize;
  std::optional<HalcyFlexSpec> _flexSpec;
  std::optional<double> _recordedCenter;
  bool _lifted = false;
  PointerPtr _pointer;
};

// A local x along a control of the given width as the lens sees it: right to left, measured
// from the right end.
inline double halcyTrackPosition(double x, double width, bool mirrored) {
  return mirrored ? width - x : x;
}

// The lens as drawn: a capsule centred on the lens, across the middle of a control of the given
// size, stretched by the lens's scales; mirrored controls measure the centre from the right.
HalcyRoundedRect halcyLensShape(const HalcyLensMotion& motion, QSizeF size, bool mirrored);

}  // namespace halcy
