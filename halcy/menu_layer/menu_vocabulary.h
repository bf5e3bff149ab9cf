#pragma once

// The least of the menu's entries, laid-out card and tuning that the motion and the layer read.
// The menu core (entries, content, layout, controller) owns the full records; these carry only
// the fields drawn and hit-tested here.

#include "halcy/src/motion/spring.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

class HalcyTouchGlowMotion;

enum class HalcyMenuState { on, off, mixed };
enum class HalcyMenuTargetKind { action, submenu, back };
enum class HalcyMenuPlacedKind { separator, header, row, small, medium, palette };

struct HalcyMenuItem {
  QString title;
  std::optional<QString> subtitle;
  // A glyph name or image source; empty without an icon.
  QString icon;
  bool enabled = true;
  bool destructive = false;
  bool keepsOpen = false;
  HalcyMenuState state = HalcyMenuState::off;
  std::function<void()> onSelected;
};
using HalcyMenuItemPtr = std::shared_ptr<const HalcyMenuItem>;

// A titled group of items; a section without items shows nothing, title included.
struct HalcyMenuSection {
  std::optional<QString> title;
  std::vector<HalcyMenuItemPtr> children;
};

// An item or a section, in the order the menu lists them.
struct HalcyMenuEntry {
  HalcyMenuItemPtr item;
  std::shared_ptr<const HalcyMenuSection> section;
};

// The colours and title size of a menu, light or dark.
struct HalcyMenuAppearance {
  QColor surfaceColor;
  QColor shadowColor;
  double titleSize = 17;
  QColor titleColor;
  QColor destructiveColor;
  QColor highlightColor;
  QColor secondaryColor;
  QColor separatorColor;
  QColor selectedCellColor;

  static const HalcyMenuAppearance& light();
  static const HalcyMenuAppearance& dark();
  bool operator==(const HalcyMenuAppearance&) const = default;
};

struct HalcyMenuTarget {
  QRectF rect;
  HalcyMenuTargetKind kind = HalcyMenuTargetKind::action;
  bool keepsOpen = false;
  HalcyMenuItemPtr entry;
  int placedIndex = -1;
};

struct HalcyMenuPlaced {
  HalcyMenuPlacedKind kind = HalcyMenuPlacedKind::row;
  QRectF rect;
  HalcyMenuItemPtr entry;
  std::optional<QString> text;
  std::optional<double> markCentre;
  std::optional<double> iconCentre;
  double textStart = 0;
  double textEnd = 0;
  int maxLines = 1;
  int targetIndex = -1;
};

// One laid-out card; immutable once built, compared by identity where a key asks for it.
struct HalcyMenuLayout {
  double height = 10;
  double width = 250;
  std::vector<HalcyMenuTarget> targets;
  std::vector<HalcyMenuPlaced> placed;

  // The first target containing the point (half-open); none for NaN coordinates.
  std::optional<int> targetAt(QPointF point) const;

  // Rows of one-line items in groups: a section's rows under its header, separators between
  // groups, a check column when any item is checked, an icon column per group with icons.
  static std::shared_ptr<const HalcyMenuLayout> build(const std::vector<HalcyMenuEntry>& entries,
                                                      bool reversed);
};
using HalcyMenuLayoutPtr = std::shared_ptr<const HalcyMenuLayout>;

struct HalcyMenuHalcySpec {
  HalcySpring open;
  HalcySpring close;
  double speed;
  bool kicks;
  bool fuses;

  HalcySpring atSpeed(const HalcySpring& spring) const {
    return HalcySpring(spring.response() * speed, spring.dampingRatio());
  }
};

// Every number that shapes a menu's motion. Two constant instances, compared by address.
struct HalcyMenuTuning {
  HalcyMenuHalcySpec spec;
  double menuWidth = 250;
  double maxHeight = 520;
  double keepOpenDelay = 0.02;
  HalcySpring growSpring{0.565, 0.84};
  double growDelay = 0.045;
  HalcySpring shrinkSpring{0.4, 1.0};
  double shrinkDelay = 0.03;
  double cornerRadius = 32;
  double startRadius = 195.4;
  double radiusDelay = 0.098;
  double buttonDrift = 0.25;
  double buttonScale = 0.25;
  double faceBlur = 4;
  double contentLead = 0.015;
  double faceFadeStart = 0.07;
  double faceFadeEnd = 0.42;
  double faceGrowth = 2.5;
  double closeFadeEnd = 0.53;
  double kickScale = 1.45;
  double blurPerProgress = 8;
  double blurPerKick = 6;
  double tapOpenDelay = 0.089;
  double holdOpenDelay = 0.22;
  double sourceSlop = 70;
  double closeDelay = 0.059;
  double activateDelay = 0.016;
  double earlyTouchDelay = 0.016;
  double pressActivation = 0.015;
  double scaleDecay = 0.05;
  HalcySpring openKickSpring{0.2048, 0.651};
  double openKickGain = 4.229;
  HalcySpring closeKickSpring{0.3396, 0.8425};
  double closeImpulse = 1450;
  double closeImpulseDelay = 0.012;
  double closeImpulseRange = 31.7;
  HalcySpring followKickSpring{0.3102, 0.6335};
  double followKickGain = 2.02;
  double glowSize = 160;
  double glowRiseDelay = 0.03;
  double glowMinimumLit = 0.1;
  double pulseRate = 30;
  double flexDelay = 0.023;
  double fusionOpenGain = 20;
  double fusionCloseGain = 20.95;
  double fusionOpenRise = 0.0161;
  double fusionCloseRise = 0.0213;
  double fusionOpenDelay = 0.199;
  double fusionCloseDelay = 0.057;
  double fusionOmega = 14.659788397525867;
  double fusionEnd = 0.2;

  HalcySpring closeSpring() const { return spec.atSpeed(spec.close); }
  HalcyTouchGlowMotion touchGlow() const;
  double fusionEnvelope(bool opening, double elapsed) const;
  bool fusionEnded(bool opening, double elapsed) const;

  // Menus that grow out of a glass button.
  static const HalcyMenuTuning& source();
  // Menus under a lifted preview.
  static const HalcyMenuTuning& contextMenu();
};

}  // namespace halcy
