#include "halcy/liquid/glass_fields.h"

namespace halcy {

const GlassField& GlassBoxField::Lazy::get() {
  if (!value) value = compute();
  return *value;
}

GlassBoxField::GlassBoxField(std::vector<HalcyRoundedRect> boxes, double blend, Compute compute)
    : _boxes(std::move(boxes)),
      _blend(blend),
      _lazy(std::make_shared<Lazy>(Lazy{std::move(compute), std::nullopt})),
      _moved(std::make_shared<std::optional<GlassField>>()) {}

const GlassField& GlassBoxField::fused() const {
  if (_originOffset.isNull()) return _lazy->get();
  if (!*_moved) {
    const GlassField& base = _lazy->get();
    *_moved = base.shift(_originOffset);
  }
  return **_moved;
}

GlassBoxField GlassBoxField::shift(QPointF offset) const {
  std::vector<HalcyRoundedRect> moved;
  moved.reserve(_boxes.size());
  for (const HalcyRoundedRect& box : _boxes) moved.push_back(box.shifted(offset));
  GlassBoxField copy(std::move(moved), _blend, {});
  copy._lazy = _lazy;
  copy._originOffset = _originOffset + offset;
  return copy;
}

}  // namespace halcy
