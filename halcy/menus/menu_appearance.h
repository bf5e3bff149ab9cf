#pragma once

#include "halcy/theme/theme.h"

#include <QColor>

#include <cstddef>
#include <memory>

namespace halcy {

// The colours and title style of a menu. Seven of the fields are carried only so that two
// appearances compare as the theme that made them meant; no menu view reads them.
struct HalcyMenuAppearance final : public HalcyAppearance {
  QColor surfaceColor;
  QColor shadowColor;
  double cornerRadius = 12;
  HalcyTextStyle titleStyle;
  // The row's content colour when titleStyle has none.
  QColor titleColor;
  QColor subtleColor;
  double blurRadius = 20;
  QColor destructiveColor;
  QColor highlightColor;
  QColor secondaryColor;
  QColor tertiaryColor;
  QColor separatorColor;
  QColor platterShadeColor;
  QColor tintColor = Qt::transparent;
  QColor platterRimColor;
  QColor cardShadowColor;
  QColor selectedCellColor;

  bool equals(const HalcyAppearance& other) const override;
  bool operator==(const HalcyMenuAppearance& other) const { return equals(other); }
  std::size_t hash() const;

  static const std::shared_ptr<const HalcyMenuAppearance>& light();
  static const std::shared_ptr<const HalcyMenuAppearance>& dark();
  // The theme's menu appearance override, else the default for the brightness.
  static std::shared_ptr<const HalcyMenuAppearance> resolve(const HalcyThemeContext& context);
};

}  // namespace halcy
