#pragma once

#include "halcy/menu_layer/menu_motion.h"

#include <memory>
#include <vector>

namespace halcy::testing {

// A card of plain rows, 42 high after a 10 px top space, the way the layout lays out
// one section of items.
inline HalcyMenuLayoutPtr rowsLayout(int rows, bool reversed = false) {
  auto layout = std::make_shared<HalcyMenuLayout>();
  double y = 10;
  for (int i = 0; i < rows; ++i) {
    auto item =
        std::make_shared<const HalcyMenuItem>(QString("Row %1").arg(reversed ? rows - 1 - i : i));
    HalcyMenuTarget target{QRectF(0, y, 250, 42), HalcyMenuTargetKind::action, false, item,
                           static_cast<int>(layout->placed.size())};
    HalcyMenuPlaced placed;
    placed.kind = HalcyMenuPlacedKind::row;
    placed.rect = target.rect;
    placed.entry = item;
    placed.textStart = 28;
    placed.textEnd = 222;
    placed.targetIndex = static_cast<int>(layout->targets.size());
    layout->targets.push_back(target);
    layout->placed.push_back(placed);
    y += 42;
  }
  layout->height = y + 10;
  return layout;
}

// 400 × 800 overlay, a 44 px button near the top left: the menu opens downwards at (20, 100),
// so row i of four has its centre at (145, 131 + 42 i).
struct MenuFixture {
  explicit MenuFixture(int rows = 4, const HalcyMenuTuning& tuning = HalcyMenuTuning::source(),
                       std::unique_ptr<HalcyMenuProgress> progress = nullptr,
                       std::unique_ptr<HalcyMenuFusion> fusion = nullptr)
      : rowCount(std::make_shared<int>(rows)),
        motion(
            std::nullopt, QSizeF(400, 800), QRectF(20, 100, 44, 44),
            [count = rowCount](bool reversed) { return rowsLayout(*count, reversed); }, QMarginsF(),
            std::move(progress), tuning, std::move(fusion)) {}

  static QPointF rowCentre(int row) { return {145, 131 + 42.0 * row}; }
  static QPointF sourceCentre() { return {42, 122}; }

  std::shared_ptr<int> rowCount;
  HalcyMenuMotion motion;
};

template <typename Event>
std::vector<std::shared_ptr<const Event>> eventsOf(const std::vector<HalcyMenuEventPtr>& events) {
  std::vector<std::shared_ptr<const Event>> found;
  for (const auto& event : events)
    if (auto e = std::dynamic_pointer_cast<const Event>(event)) found.push_back(e);
  return found;
}

// Advances frame by frame at 60 Hz, the way the controller's clock does.
inline void runFrames(HalcyMenuMotion& motion, double from, double until) {
  for (double t = from; t <= until + 1e-9; t += 1.0 / 60) motion.advance(t);
  motion.advance(until);
}

}  // namespace halcy::testing
