#include "halcy/lens/lens_label_widths.h"

#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace halcy {

QFont halcyFontOf(const HalcyTextStyle& style, double textScale) {
  QFont font;
  if (style.fontFamily) font.setFamily(*style.fontFamily);
  font.setPixelSize(
      std::max(1, qRound(style.fontSize.value_or(kHalcyDefaultFontSize) * textScale)));
  if (style.fontWeight) font.setWeight(static_cast<QFont::Weight>(*style.fontWeight));
  return font;
}

double halcyLensLabelWidth(const QString& text, const HalcyTextStyle& style, double textScale) {
  QTextLayout layout(text, halcyFontOf(HalcyTypography::resolve(style), textScale));
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double width = 0;
  if (line.isValid()) {
    line.setNumColumns(text.size());
    width = line.naturalTextWidth();
  }
  layout.endLayout();
  return width;
}

const std::vector<double>& HalcyLabelWidths::of(const QStringList& labels,
                                                const std::vector<HalcyTextStyle>& styles,
                                                double textScale,
                                                const HalcyThemeContext* context) {
  std::vector<HalcyTextStyle> resolved;
  resolved.reserve(styles.size());
  for (const HalcyTextStyle& style : styles) {
    resolved.push_back(HalcyTypography::resolve(style, context));
  }
  if (_measured && textScale == _textScale && labels == _labels && resolved == _styles) {
    return _widths;
  }
  _measured = true;
  _labels = labels;
  _styles = std::move(resolved);
  _textScale = textScale;
  _widths.clear();
  for (const QString& label : labels) {
    double widest = 0;
    for (const HalcyTextStyle& style : _styles) {
      widest = std::max(widest, _measure(label, style, textScale));
    }
    _widths.push_back(widest);
  }
  return _widths;
}

}  // namespace halcy
