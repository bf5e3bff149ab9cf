#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/motion/flex_interaction.h"
#include "halcy/motion/timeline.h"
#include "halcy/theme/theme.h"

#include <optional>

namespace halcy {

// The glass button's press: every pointer step reaches the flex interaction 26 ms after the
// event, so the button swells, leans and glows a little behind the finger. Positions are local
// to the button; times are motion seconds.
class HalcyGlassButtonMotion {
 public:
  static constexpr double kStepDelay = 0.026;
  // How far outside the button an up still presses it.
  static constexpr double kInside = 70;
  // The spot radius at a little-glow scale of 1.
  static constexpr double kGlowRadius = 37.488;

  HalcyGlassButtonMotion();

  void advance(double t);
  void pointerDown(QPointF position, double t);
  void pointerMove(QPointF position, double t);
  // True when the press ends within reach of the button.
  bool pointerUp(QPointF position, double t);
  void pointerCancel(double t);
  void settle();
  bool isSettled() const;
  bool isGlowOnly() const;
  bool isAtRest() const;
  std::optional<HalcyGlassGlow> glowAt(HalcyBrightness brightness) const;
  // How far the button has swollen towards its lifted scale, 0..1.
  double lift() const;

  double time() const { return _time; }
  bool pressed() const { return _pressed; }
  bool inside() const { return _inside; }
  QSizeF size() const { return _interaction.size(); }
  void setSize(QSizeF size) { _interaction.setSize(size); }
  void setReducedMotion(bool reduced) { _interaction.setReducedMotion(reduced); }
  double scale() const { return _interaction.scale(_time); }
  double scaleX() const { return _interaction.scaleX(_time); }
  double scaleY() const { return _interaction.scaleY(_time); }
  QPointF lean() const { return _interaction.translation(_time); }
  const HalcyFlexInteraction& interaction() const { return _interaction; }
  const HalcyTimeline& timeline() const { return _timeline; }

 private:
  void later(HalcyTimeline::Action action, double t);
  void releasePress(double t);

  HalcyFlexInteraction _interaction;
  HalcyTimeline _timeline = HalcyTimeline::startingAtMinusInfinity();
  double _time = 0;
  bool _pressed = false;
  bool _inside = false;
};

// The glass button's colours. The button reads face, outline, content, shadow and
// disabledContent; the others are carried for appearances that share the record.
class HalcyGlassButtonAppearance final : public HalcyAppearance {
 public:
  struct Colors {
    QColor face, faceDim, outline, tint, veil, content, tintContent, shadow, disabledContent,
        mutedFill;
    bool operator==(const Colors&) const = default;
  };

  explicit HalcyGlassButtonAppearance(Colors colors) : _colors(colors) {}
  const Colors& colors() const { return _colors; }
  bool equals(const HalcyAppearance& other) const override;
  std::size_t hash() const;
  std::shared_ptr<const HalcyGlassButtonAppearance> copyWith(QColor tint) const;

  static const std::shared_ptr<const HalcyGlassButtonAppearance>& dark();
  static const std::shared_ptr<const HalcyGlassButtonAppearance>& light();
  static std::shared_ptr<const HalcyGlassButtonAppearance> resolve(
      const HalcyThemeContext& context);

 private:
  Colors _colors;
};

// The button's shape: every corner a circle of half the shorter side.
HalcyRoundedRect halcyCapsuleShape(QSizeF size);

}  // namespace halcy
