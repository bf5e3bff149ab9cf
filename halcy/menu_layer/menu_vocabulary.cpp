#include "halcy/menu_layer/menu_vocabulary.h"

#include "halcy/src/motion/flex_spec.h"
#include "halcy/src/widgets/glass_glow.h"

#include <algorithm>
#include <cmath>

namespace halcy {

std::optional<int> HalcyMenuLayout::targetAt(QPointF point) const {
  if (std::isnan(point.x()) || std::isnan(point.y())) return std::nullopt;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const QRectF& r = targets[i].rect;
    if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() &&
        point.y() < r.bottom())
      return static_cast<int>(i);
  }
  return std::nullopt;
}

namespace {

struct Group {
  std::optional<QString> header;
  std::vector<HalcyMenuItemPtr> items;
};

}  // namespace

std::shared_ptr<const HalcyMenuLayout> HalcyMenuLayout::build(
    const std::vector<HalcyMenuEntry>& entries, bool reversed) {
  std::vector<Group> groups;
  Group open;
  const auto close = [&] {
    if (!open.items.empty()) groups.push_back(std::move(open));
    open = Group{};
  };
  for (const HalcyMenuEntry& entry : entries) {
    if (entry.item) {
      open.items.push_back(entry.item);
    } else if (entry.section) {
      close();
      open.header = entry.section->title;
      for (const auto& child : entry.section->children) open.items.push_back(child);
      close();
    }
  }
  close();
  if (reversed) {
    std::reverse(groups.begin(), groups.end());
    for (Group& group : groups) std::reverse(group.items.begin(), group.items.end());
  }
  bool checks = false;
  for (const Group& group : groups)
    for (const auto& item : group.items) checks = checks || item->state != HalcyMenuState::off;

  auto layout = std::make_shared<HalcyMenuLayout>();
  double y = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    if (g == 0) {
      if (!group.header) y += 10;
    } else {
      const double gap = 21;
      HalcyMenuPlaced separator;
      separator.kind = HalcyMenuPlacedKind::separator;
      separator.rect = QRectF(24, y + gap / 2 - 0.5, 202, 1);
      layout->placed.push_back(separator);
      y += gap;
    }
    if (group.header) {
      HalcyMenuPlaced header;
      header.kind = HalcyMenuPlacedKind::header;
      header.rect = QRectF(0, y, 250, 40.33);
      header.text = group.header;
      header.textStart = checks ? 43 : 28;
      header.textEnd = 222;
      layout->placed.push_back(header);
      y += 38.33;
    }
    const bool icons = std::any_of(group.items.begin(), group.items.end(),
                                   [](const auto& item) { return !item->icon.isEmpty(); });
    const double textStart = checks ? (icons ? 79 : 52) : (icons ? 64 : 28);
    for (const auto& item : group.items) {
      const double height = item->subtitle ? 60 : 42;
      HalcyMenuPlaced row;
      row.kind = HalcyMenuPlacedKind::row;
      row.rect = QRectF(0, y, 250, height);
      row.entry = item;
      if (checks) row.markCentre = 27.7;
      if (icons) row.iconCentre = checks ? 55 : 40;
      row.textStart = textStart;
      row.textEnd = 222;
      if (item->enabled) {
        row.targetIndex = static_cast<int>(layout->targets.size());
        layout->targets.push_back({row.rect, HalcyMenuTargetKind::action, item->keepsOpen, item,
                                   static_cast<int>(layout->placed.size())});
      }
      layout->placed.push_back(row);
      y += height;
    }
  }
  layout->height = y + 10;
  return layout;
}

const HalcyMenuAppearance& HalcyMenuAppearance::light() {
  static const HalcyMenuAppearance appearance{
      QColor::fromRgba(0xF2F9F9FF), QColor::fromRgba(0x33000000), 17,
      QColor::fromRgba(0xF5000000), QColor::fromRgba(0xFFFF383C), QColor::fromRgba(0x1F000000),
      QColor::fromRgba(0x993C3C43), QColor::fromRgba(0x14000000), QColor::fromRgba(0x10000000)};
  return appearance;
}

const HalcyMenuAppearance& HalcyMenuAppearance::dark() {
  static const HalcyMenuAppearance appearance{
      QColor::fromRgba(0xF2222222), QColor::fromRgba(0x66000000), 17,
      QColor::fromRgba(0xF5FFFFFF), QColor::fromRgba(0xFFFF4245), QColor::fromRgba(0x29FFFFFF),
      QColor::fromRgba(0x99EBEBF5), QColor::fromRgba(0x14FFFFFF), QColor::fromRgba(0x18FFFFFF)};
  return appearance;
}

HalcyTouchGlowMotion HalcyMenuTuning::touchGlow() const {
  const HalcyFlexSpec& press = HalcyFlexSpec::menuPress();
  return HalcyTouchGlowMotion(glowSize, glowRiseDelay, press.littleGlowFactor,
                              press.bigGlowFactor, glowMinimumLit);
}

double HalcyMenuTuning::fusionEnvelope(bool opening, double elapsed) const {
  if (elapsed <= 0) return 0;
  const double gain = opening ? fusionOpenGain : fusionCloseGain;
  const double rise = opening ? fusionOpenRise : fusionCloseRise;
  const double delay = opening ? fusionOpenDelay : fusionCloseDelay;
  const double a = std::max(elapsed - delay, 0.0);
  return gain * (1 - std::exp(-elapsed / rise)) * (1 + fusionOmega * a) *
         std::exp(-fusionOmega * a);
}

bool HalcyMenuTuning::fusionEnded(bool opening, double elapsed) const {
  const double delay = opening ? fusionOpenDelay : fusionCloseDelay;
  return elapsed > delay && fusionEnvelope(opening, elapsed) < fusionEnd;
}

const HalcyMenuTuning& HalcyMenuTuning::source() {
  static const HalcyMenuTuning tuning{
      HalcyMenuHalcySpec{HalcySpring(0.5, 0.75), HalcySpring(0.7, 0.8), 0.7, true, true}};
  return tuning;
}

const HalcyMenuTuning& HalcyMenuTuning::contextMenu() {
  static const HalcyMenuTuning tuning{
      HalcyMenuHalcySpec{HalcySpring(0.284, 0.81), HalcySpring(0.284, 0.81), 1.0, false, false}};
  return tuning;
}

}  // namespace halcy
