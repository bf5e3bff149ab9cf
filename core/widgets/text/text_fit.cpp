#include "core/widgets/text/text_fit.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lyrette {

namespace {

// The lines the text takes wrapped at words into width, and whether a word is wider than it.
struct Wrap {
  int lines = 0;
  bool wordTooWide = false;
  double widest = 0;
};

Wrap wrapAt(const QString& text, const QFont& font, double width) {
  Wrap wrap;
  for (const TextFit::Line& line : TextFit::wrapped(text, font, width)) {
    ++wrap.lines;
    wrap.widest = std::max(wrap.widest, line.width);
  }
  // Half a pixel of rounding between this layout and the view's.
  wrap.wordTooWide = wrap.widest > width + 0.5;
  return wrap;
}

QFont sized(const QFont& font, int pixels) {
  QFont copy = font;
  copy.setPixelSize(pixels);
  return copy;
}

int pixelsOf(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * 4 / 3));
}

// The narrowest width, to the pixel, at which the text still takes the same lines.
double balanced(const QString& text, const QFont& font, double width, int lines) {
  double low = 0;
  double high = width;
  while (high - low > 1) {
    const double mid = std::floor((low + high) / 2);
    const Wrap wrap = wrapAt(text, font, mid);
    if (wrap.lines <= lines && !wrap.wordTooWide)
      high = mid;
    else
      low = mid;
  }
  return std::ceil(high);
}

}  // namespace

QList<TextFit::Line> TextFit::wrapped(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QList<Line> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines.append({text.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
  }
  layout.endLayout();
  return lines;
}

TextFitting TextFit::fitting(const QString& text, const QFont& font, double width, int maxLines,
                             double shrinkTo, double minimumPixelSize) {
  const int full = pixelsOf(font);
  const auto oneLine = [&](int from, int to) -> std::optional<TextFitting> {
    for (int pixels = from; pixels >= to; --pixels) {
      const QFont candidate = sized(font, pixels);
      const Wrap wrap = wrapAt(text, candidate, 1e6);
      // Strictly: a line a fraction wider than the room is cut by the view.
      if (wrap.widest <= width) return TextFitting{candidate, 1, std::ceil(wrap.widest)};
    }
    return std::nullopt;
  };
  const auto wrapped = [&](int from, int to) -> std::optional<TextFitting> {
    for (int pixels = from; pixels >= to; --pixels) {
      const QFont candidate = sized(font, pixels);
      const Wrap wrap = wrapAt(text, candidate, width);
      if (wrap.lines <= maxLines && !wrap.wordTooWide)
        return TextFitting{candidate, wrap.lines, balanced(text, candidate, width, wrap.lines)};
    }
    return std::nullopt;
  };
  const int shrunk = std::min(full, int(std::ceil(shrinkTo)));
  const int smallest = std::min(shrunk, int(std::ceil(minimumPixelSize)));
  // No room holds a word (a view asks before its layout has sized it): trying every size down
  // to the smallest would only load each size's font to find so.
  if (width <= 0 && !text.trimmed().isEmpty())
    return TextFitting{sized(font, smallest), maxLines, width, true};
  if (auto fit = oneLine(full, shrunk)) return *fit;
  if (maxLines > 1) {
    if (auto fit = wrapped(full, smallest)) return *fit;
  } else if (auto fit = oneLine(shrunk - 1, smallest)) {
    return *fit;
  }
  return TextFitting{sized(font, smallest), maxLines, width, true};
}

QVariantMap TextFit::fit(const QString& text, const QFont& font, double width, int maxLines,
                         double shrinkTo, double minimumPixelSize) const {
  const TextFitting fit =
      fitting(text, font, std::max(0.0, width), std::max(1, maxLines), shrinkTo, minimumPixelSize);
  return {{QStringLiteral("font"), fit.font},
          {QStringLiteral("lines"), fit.lines},
          {QStringLiteral("width"), fit.width},
          {QStringLiteral("overflows"), fit.overflows}};
}

}  // namespace lyrette
