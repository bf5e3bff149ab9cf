#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_outline.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace halcy {

// A fused silhouette given as up to four rounded boxes and a blend. Its sampled field is made
// on first need and shared by every shifted copy, so it is computed at most once.
class GlassBoxField {
 public:
  using Compute = std::function<GlassField()>;

  GlassBoxField(std::vector<HalcyRoundedRect> boxes, double blend, Compute compute);

  const std::vector<HalcyRoundedRect>& boxes() const { return _boxes; }
  double blend() const { return _blend; }
  QPointF originOffset() const { return _originOffset; }
  // The sampled field, moved by every shift since it was made.
  const GlassField& fused() const;
  const std::shared_ptr<const std::vector<float>>& samples() const { return fused().samples; }
  int cols() const { return fused().cols; }
  int rows() const { return fused().rows; }
  QPointF origin() const { return fused().origin; }
  double step() const { return fused().step; }
  const HalcyPathPtr& outline() const { return fused().outline; }
  GlassBoxField shift(QPointF offset) const;

 private:
  struct Lazy {
    Compute compute;
    std::optional<GlassField> value;
    const GlassField& get();
  };
  std::vector<HalcyRoundedRect> _boxes;
  double _blend;
  std::shared_ptr<Lazy> _lazy;
  QPointF _originOffset;
  std::shared_ptr<std::optional<GlassField>> _moved;
};

// The field a glass layer holds: none, a sampled field or a box field. Identity of the pointed
// object is what tells a new field from the old one.
using LiquidField = std::variant<std::monostate, std::shared_ptr<const GlassField>,
                                 std::shared_ptr<const GlassBoxField>>;

inline bool hasField(const LiquidField& field) {
  return !std::holds_alternative<std::monostate>(field);
}
inline const GlassBoxField* boxFieldOf(const LiquidField& field) {
  const auto* box = std::get_if<std::shared_ptr<const GlassBoxField>>(&field);
  return box ? box->get() : nullptr;
}

}  // namespace halcy
