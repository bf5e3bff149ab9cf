#include "core/widgets/text/shaped_text.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace lyrette {

bool ShapedText::sameAs(const QString& text, const QFont& font, const TextShaping& shaping) const {
  return this->text == text && this->font == font && this->shaping == shaping;
}

void ShapedText::draw(QPainter& painter, const QColor& color, const QPointF& origin) const {
  if (!layout) return;
  painter.setPen(color);
  layout->draw(&painter, origin);
}

ShapedText shapeText(const QString& text, const QFont& font, const TextShaping& shaping) {
  ShapedText shaped{text, font, shaping};
  if (text.isEmpty()) return shaped;
  auto layout = std::make_shared<QTextLayout>(text, font);
  QTextOption option(shaping.alignment);
  option.setWrapMode(shaping.wrap);
  option.setTextDirection(shaping.direction);
  layout->setTextOption(option);
  // Kept shaped, so that drawing does not shape it again.
  layout->setCacheEnabled(true);
  layout->beginLayout();
  while (shaped.lines < shaping.maxLines) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(shaping.leading);
    line.setLineWidth(shaping.width);
    line.setPosition(QPointF(0, shaped.height));
    if (shaped.lines == 0) {
      shaped.advance = line.horizontalAdvance();
      shaped.ascent = line.ascent();
    }
    shaped.height += line.height();
    shaped.widest = std::max(shaped.widest, line.naturalTextWidth());
    shaped.rest = line.textStart() + line.textLength();
    ++shaped.lines;
  }
  layout->endLayout();
  shaped.layout = std::move(layout);
  return shaped;
}

ShapedText ShapedTextCache::shaped(const QString& text, const QFont& font,
                                   const TextShaping& shaping) {
  for (const ShapedText& each : _kept) {
    if (each.sameAs(text, font, shaping)) return each;
  }
  if (_capacity == 0) return shapeText(text, font, shaping);
  if (_kept.size() >= _capacity) _kept.pop_front();
  _kept.push_back(shapeText(text, font, shaping));
  return _kept.back();
}

ShapedTextCache& ShapedTextCache::shared() {
  thread_local ShapedTextCache cache(128);
  return cache;
}

}  // namespace lyrette
