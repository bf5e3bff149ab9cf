#pragma once

#include <QPointF>

#include <optional>

namespace lyrette {

// What the brand light under a sign-in button knows of the button.
struct BrandLightInput {
  bool active = false;   // the button's door runs
  bool enabled = false;  // the button can react
  bool hovered = false;
  bool pressed = false;
  bool focused = false;
  bool keyboardMode = true;  // the focus highlight mode is the traditional one
};

// 1 while the door runs; a faint 0.35 for hover, a press or keyboard focus of an enabled
// button; otherwise dark.
double brandLightStrength(const BrandLightInput& input);

// Whether the sweep of the light turns: only a burning light of several colours, and only
// while the platform allows animations.
bool brandLightSweeps(bool active, int colorCount, bool animationsDisabled);

// The one pointer whose press lights the button; a drag of more than 18 px ends the press.
class BrandLightPress {
 public:
  static constexpr double dragLimit = 18.0;

  // Each returns whether `pressed` changed.
  bool down(int pointer, QPointF at);
  bool move(int pointer, QPointF at);
  bool end(int pointer);

  bool pressed() const { return _pressed; }

 private:
  std::optional<int> _pointer;
  QPointF _downAt;
  bool _pressed = false;
};

}  // namespace lyrette
