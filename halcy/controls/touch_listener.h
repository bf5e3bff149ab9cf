#pragma once

#include "halcy/controls/touch_recognizer.h"

#include <QPointF>
#include <QQuickItem>
#include <QTransform>

#include <functional>
#include <map>
#include <optional>
#include <set>

class QPointerEvent;

namespace halcy {

enum class HalcyPointerPhase { down, move, up, cancel };

// One pointer event as a control hears it: positions are local to the listener, the time stamp
// is in microseconds on the events' clock. Copies with a new time stamp and made-up cancels
// are ordinary values.
struct HalcyPointerEvent {
  HalcyPointerPhase phase = HalcyPointerPhase::down;
  int pointer = 0;
  // Qt's mouse buttons; 1 is the primary button. A touch counts as the primary button.
  int buttons = 1;
  QPointF position;
  HalcyMicros timestamp = 0;
  bool mouse = true;
  // From the listener's coordinates to the scene's, taken when the event arrived.
  QTransform toScene;
  bool operator==(const HalcyPointerEvent&) const = default;
};

// A raw pointer listener over mouse and touch events that lets its control win a pointer
// against the Flickables around it. The control hears a down at once (or, when it defers inside
// a scroll view, once it owns the pointer or at the up); when the recognizer claims, the
// listener keeps its grab so no Flickable can take it; a Flickable that takes the grab first
// makes the pointer lost: the control hears one made-up cancel and nothing more of it.
class HalcyTouchListener : public QQuickItem {
  Q_OBJECT

 public:
  using Handler = std::function<void(const HalcyPointerEvent&)>;

  explicit HalcyTouchListener(QQuickItem* parent = nullptr);
  ~HalcyTouchListener() override;

  std::function<void(const HalcyPointerEvent&, HalcyMicros delay)> onDown;
  Handler onMove;
  Handler onUp;
  Handler onCancel;
  Handler onLost;

  void setAxis(std::optional<HalcyAxis> axis) { _axis = axis; }
  void setCompetes(bool competes) { _competes = competes; }
  void setDefersInScroll(bool defers) { _defersInScroll = defers; }

  HalcyTouchRecognizer& recognizer() { return _recognizer; }
  bool isActive(int pointer) const { return _active.count(pointer) != 0; }
  bool isHeld(int pointer) const { return _held.count(pointer) != 0; }
  bool isLost(int pointer) const { return _lost.count(pointer) != 0; }
  // The axis along which the recognizer claims for a new pointer here.
  std::optional<HalcyAxis> claimAxis() const;

  // The five steps, also used by tests that feed events without a window.
  void pointerDown(const HalcyPointerEvent& event);
  void pointerMove(const HalcyPointerEvent& event);
  void pointerUp(const HalcyPointerEvent& event);
  void pointerCancel(const HalcyPointerEvent& event);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;

 private:
  struct Held {
    HalcyPointerEvent down;
    std::optional<HalcyPointerEvent> lastMove;
  };
  HalcyPointerEvent eventOf(const QPointerEvent& event, int index, HalcyPointerPhase phase,
                            bool mouse) const;
  void owned(int pointer, HalcyMicros time);
  void lost(int pointer);
  void deliver(const Held& held, HalcyMicros time);
  void claim(int pointer);
  // The grab went elsewhere while pointers were still down.
  void ungrabbed(bool mouse);
  bool insideScroll() const;

  HalcyTouchRecognizer _recognizer;
  std::optional<HalcyAxis> _axis;
  bool _competes = true;
  bool _defersInScroll = false;
  std::map<int, HalcyPointerEvent> _active;
  std::map<int, Held> _held;
  std::set<int> _lost;

 public:
  // The pointer of the mouse; touches keep their own ids (never negative).
  static constexpr int kMousePointer = -1;
};

}  // namespace halcy
