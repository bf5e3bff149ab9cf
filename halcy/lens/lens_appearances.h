#pragma once

#include "halcy/theme/theme.h"

#include <QColor>

#include <cstddef>
#include <memory>

namespace halcy {

// The colours, height and title styles of a segmented control.
struct HalcySegmentedControlAppearance final : public HalcyAppearance {
  double height = 32;
  // The lens is inset by this on every side at rest.
  double padding = 2;
  QColor trackColor;
  QColor lensColor;
  QColor liftedLensColor;
  QColor lensRimColor;
  QColor lensShadowColor;
  HalcyTextStyle titleStyle;
  HalcyTextStyle selectedTitleStyle;
  // Two numbers every appearance carries unchanged; nothing reads them, but they take part in
  // equality (the first) and in the hash (both).
  double reservedLength = 9.15;
  double reservedRatio = 0.5;

  bool equals(const HalcyAppearance& other) const override;
  std::size_t hash() const;

  static const std::shared_ptr<const HalcySegmentedControlAppearance>& light();
  static const std::shared_ptr<const HalcySegmentedControlAppearance>& dark();
  static const std::shared_ptr<const HalcySegmentedControlAppearance>& lightHighContrast();
  static const std::shared_ptr<const HalcySegmentedControlAppearance>& darkHighContrast();
  // A theme override wins; otherwise by brightness and contrast. Never tinted.
  static std::shared_ptr<const HalcySegmentedControlAppearance> resolve(
      const HalcyThemeContext& context);
};

// The colours and label styles of a tab bar. A theme tint becomes its accent.
struct HalcyTabBarAppearance final : public HalcyAppearance {
  QColor barColor;
  QColor shadowColor;
  QColor lensColor;
  QColor liftedLensColor;
  QColor lensRimColor;
  QColor accentColor;
  QColor labelColor;
  HalcyTextStyle labelStyle;
  HalcyTextStyle selectedLabelStyle;
  // Carried unchanged by every appearance; only the hash reads it.
  double reservedLength = 12;

  bool equals(const HalcyAppearance& other) const override;
  std::size_t hash() const;
  std::shared_ptr<const HalcyTabBarAppearance> copyWith(QColor accent) const;

  static const std::shared_ptr<const HalcyTabBarAppearance>& light();
  static const std::shared_ptr<const HalcyTabBarAppearance>& dark();
  static std::shared_ptr<const HalcyTabBarAppearance> resolve(const HalcyThemeContext& context);
};

}  // namespace halcy
