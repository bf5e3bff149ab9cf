#pragma once

#include "halcy/controls/touch_listener.h"

#include <QQuickItem>
#include <QString>

#include <functional>
#include <optional>

class QQuickAccessibleAttached;

namespace halcy {

// The accessibility attached object of an item, made when missing.
QQuickAccessibleAttached* halcyAccessibleOf(QQuickItem* item);

class HalcyFocusRing;

// An item whose accessibility node carries the press action. Qt lists the action its role
// implies and again the one a connected pressAction handler offers; the method below answers
// the role's one, so the action is listed once.
class HalcyAccessibleNode : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyAccessibleNode(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
  // Runs on the press action; none does nothing.
  std::function<void()> onAccessiblePress;
  Q_INVOKABLE void accessiblePressAction() {
    if (onAccessiblePress) onAccessiblePress();
  }
};

// What a press drives: the five pointer steps of one control.
class HalcyPressTarget {
 public:
  virtual ~HalcyPressTarget() = default;
  // delay: how long the listener held the down back.
  virtual void pressDown(const HalcyPointerEvent& event, HalcyMicros delay) = 0;
  virtual void pressMove(const HalcyPointerEvent& event) = 0;
  virtual void pressUp(const HalcyPointerEvent& event) = 0;
  virtual void pressCancel(const HalcyPointerEvent& event) = 0;
  virtual void pressLost(const HalcyPointerEvent& event) = 0;
};

// The control's own accessibility node.
struct HalcyPressSemantics {
  bool button = false;
  bool enabled = true;
  QString label;
  // Read after the label: what the control acts on, where the label alone is ambiguous.
  QString description;
  // The tap action; none when the control cannot be activated.
  std::function<void()> onTap;
};

// The one input view of a glass control: pointer events through its touch listener to the
// target, the control's focus with its keys (Space and Enter activate, arrows along the axis
// step), its accessibility node and the keyboard focus highlight. The control's items go
// under content().
class HalcyPress : public HalcyAccessibleNode {
  Q_OBJECT

 public:
  struct Config {
    HalcyPressTarget* target = nullptr;
    bool enabled = true;
    bool focusable = true;
    // Whether the listener competes for pointers; none means enabled.
    std::optional<bool> competes;
    std::function<void()> onActivate;
    std::function<void(int)> onStep;
    std::function<void(bool)> onFocusHighlight;
    // The press draws its own focus ring around the control while highlighted.
    bool showsFocusRing = false;
    bool focusSemantics = true;
    std::optional<HalcyPressSemantics> semantics;
    std::optional<HalcyAxis> axis;
    bool defersInScroll = false;
  };

  explicit HalcyPress(QQuickItem* parent = nullptr);
  ~HalcyPress() override;

  void configure(Config config);
  const Config& config() const { return _config; }
  // Where the control's items go; it fills the press.
  QQuickItem* content() const { return _listener; }
  HalcyTouchListener* listener() const { return _listener; }
  bool highlighted() const { return _highlighted; }
  // The press's own focus ring, while it shows one.
  HalcyFocusRing* focusRing() const { return _ring; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void updateHighlight();
  void applySemantics();
  void applyFocus();
  void placeRing();

  Config _config;
  HalcyTouchListener* _listener;
  HalcyFocusRing* _ring = nullptr;
  bool _highlighted = false;
};

}  // namespace halcy
