#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

#include <cstddef>
#include <deque>
#include <limits>
#include <memory>

class QColor;
class QPainter;
class QPointF;
class QTextLayout;

namespace lyrette {

// How a text is laid into lines: each width wide (one line as long as it needs when not
// wrapped), at most maxLines of them, one under the other from the top.
struct TextShaping {
  QTextOption::WrapMode wrap = QTextOption::NoWrap;
  double width = 1e6;
  int maxLines = std::numeric_limits<int>::max();
  Qt::Alignment alignment = Qt::AlignLeft;
  Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
  // Lines as high as the font's line spacing, its leading included.
  bool leading = false;

  bool operator==(const TextShaping&) const = default;
};

// One line as long as the text: a label, a count, a glyph.
inline constexpr TextShaping kOneLine{.maxLines = 1};

// A text shaped once with its font: measuring, eliding and painting a painted item's text
// would otherwise shape it each time.
struct ShapedText {
  QString text;
  QFont font;
  TextShaping shaping;
  std::shared_ptr<const QTextLayout> layout;  // none for an empty text
  int lines = 0;
  double height = 0;   // of the lines together
  double widest = 0;   // the widest line's natural width
  double advance = 0;  // the first line's, trailing spaces included
  double ascent = 0;   // the first line's
  // Where the text the lines leave out starts: its length when they hold it all.
  int rest = 0;

  bool sameAs(const QString& text, const QFont& font, const TextShaping& shaping) const;
  // In color, the first line's top left at origin.
  void draw(QPainter& painter, const QColor& color, const QPointF& origin) const;
};

ShapedText shapeText(const QString& text, const QFont& font, const TextShaping& shaping = {});

// Shaped texts kept for reuse, for the glyphs, counts and short lines that recur on every row
// and card; past its capacity the oldest goes. A shaped layout draws only on the thread that
// made it, and items lay out on the thread that owns them: each thread has its own.
class ShapedTextCache {
 public:
  explicit ShapedTextCache(std::size_t capacity) : _capacity(capacity) {}

  ShapedText shaped(const QString& text, const QFont& font, const TextShaping& shaping = {});
  std::size_t size() const { return _kept.size(); }

  // This thread's, shared by the painted items.
  static ShapedTextCache& shared();

 private:
  std::size_t _capacity;
  std::deque<ShapedText> _kept;
};

}  // namespace lyrette
