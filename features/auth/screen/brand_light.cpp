#include "features/auth/screen/brand_light.h"

#include <QLineF>

namespace lyrette {

double brandLightStrength(const BrandLightInput& input) {
  if (input.active) return 1.0;
  const bool faint = input.hovered || input.pressed || (input.focused && input.keyboardMode);
  return input.enabled && faint ? 0.35 : 0.0;
}

bool brandLightSweeps(bool active, int colorCount, bool animationsDisabled) {
  return active && colorCount > 1 && !animationsDisabled;
}

bool BrandLightPress::down(int pointer, QPointF at) {
  if (_pointer) return false;
  _pointer = pointer;
  _downAt = at;
  const bool was = _pressed;
  _pressed = true;
  return !was;
}

bool BrandLightPress::move(int pointer, QPointF at) {
  if (_pointer != pointer || !_pressed) return false;
  if (QLineF(_downAt, at).length() <= dragLimit) return false;
  _pressed = false;  // the pointer stays tracked until it ends
  return true;
}

bool BrandLightPress::end(int pointer) {
  if (_pointer != pointer) return false;
  _pointer.reset();
  const bool was = _pressed;
  _pressed = false;
  return was;
}

}  // namespace lyrette
