#pragma once

#include "halcy/theme/theme.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace halcy {

// Texts without a size of their own are this many pixels high.
inline constexpr double kHalcyDefaultFontSize = 14;

// The font a resolved style draws with, its size multiplied by the text scale.
QFont halcyFontOf(const HalcyTextStyle& style, double textScale);

// The width of text laid out on one line, left to right, in style at textScale.
double halcyLensLabelWidth(const QString& text, const HalcyTextStyle& style, double textScale);

// Label widths of one control, measured again only when the labels, the resolved styles or the
// text scale change.
class HalcyLabelWidths {
 public:
  using Measure = std::function<double(const QString&, const HalcyTextStyle&, double)>;

  explicit HalcyLabelWidths(Measure measure = halcyLensLabelWidth) : _measure(std::move(measure)) {}

  // One width per label: the widest over the styles.
  const std::vector<double>& of(const QStringList& labels,
                                const std::vector<HalcyTextStyle>& styles, double textScale,
                                const HalcyThemeContext* context = nullptr);

 private:
  Measure _measure;
  bool _measured = false;
  QStringList _labels;
  std::vector<HalcyTextStyle> _styles;
  double _textScale = 1;
  std::vector<double> _widths;
};

}  // namespace halcy
