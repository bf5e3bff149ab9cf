#pragma once

#include "halcy/motion/clock_core.h"

#include <QPointF>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace halcy {

enum class HalcyAxis { horizontal, vertical };

// Decides when a control wins a touch against the scroll views around it: a move along the
// control's axis beyond the slop claims at once; a touch that stays 150 ms claims by maturity
// (or, without claimsOnDelay, becomes held and claims on its next move beyond the slop). Qt
// has no gesture arena: a claim asks the owner to take the pointer (a grab it keeps), and the
// owner reports back whether it got it (accepted) or another item took it (rejected).
class HalcyTouchRecognizer {
 public:
  static constexpr HalcyMicros kMaturity = 150'000;
  static constexpr double kMouseSlop = 1;
  static constexpr double kDefaultTouchSlop = 18;
  using Timers = std::function<std::unique_ptr<HalcyOneShotTimer>()>;

  explicit HalcyTouchRecognizer(Timers timers, bool claimsOnDelay = true);
  ~HalcyTouchRecognizer();
  HalcyTouchRecognizer(const HalcyTouchRecognizer&) = delete;
  HalcyTouchRecognizer& operator=(const HalcyTouchRecognizer&) = delete;

  // Set before each new pointer.
  std::optional<HalcyAxis> claimAxis;
  // Asked to take the pointer.
  std::function<void(int pointer)> onClaim;
  // The control owns the pointer, from that time (the claim's, or the latest move's).
  std::function<void(int pointer, HalcyMicros time)> onOwned;
  std::function<void(int pointer)> onLost;

  void addPointer(int pointer, QPointF position, HalcyMicros time, bool mouse,
                  std::optional<double> touchSlop = std::nullopt);
  void move(int pointer, QPointF position, HalcyMicros time);
  // An up or a cancel.
  void end(int pointer);
  void claim(int pointer);
  void accepted(int pointer);
  void rejected(int pointer);

  bool tracks(int pointer) const { return _touches.count(pointer) != 0; }
  bool isMoved(int pointer) const;
  bool isHeld(int pointer) const;
  bool isAccepted(int pointer) const;

 private:
  struct Touch {
    QPointF origin;
    HalcyMicros downTime = 0;
    HalcyMicros lastTime = 0;
    std::optional<HalcyMicros> claimTime;
    std::optional<HalcyAxis> axis;
    double slop = kDefaultTouchSlop;
    std::unique_ptr<HalcyOneShotTimer> timer;
    bool accepted = false;
    bool moved = false;
    bool held = false;
  };
  void matured(int pointer);
  void remove(int pointer);

  Timers _timers;
  bool _claimsOnDelay;
  std::map<int, Touch> _touches;
};

}  // namespace halcy
