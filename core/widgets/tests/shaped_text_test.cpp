#include "core/widgets/text/shaped_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <thread>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

QFont font(int pixels = 14) {
  QFont f;
  f.setPixelSize(pixels);
  return f;
}

TEST(ShapedText, OneLineMeasuresItsText) {
  const ShapedText shaped = shapeText(QStringLiteral("Maya"), font(), kOneLine);
  ASSERT_TRUE(shaped.layout);
  EXPECT_EQ(shaped.lines, 1);
  EXPECT_EQ(shaped.rest, 4);
  EXPECT_GT(shaped.ascent, 0);
  EXPECT_LT(shaped.ascent, shaped.height);
  EXPECT_GT(shaped.widest, 0);
  EXPECT_GE(shaped.advance, shaped.widest);
  // A longer text is wider on its one line, as high, however long.
  const ShapedText longer =
      shapeText(QStringLiteral("Maya Rivers sent you a long song title"), font(), kOneLine);
  EXPECT_EQ(longer.lines, 1);
  EXPECT_GT(longer.widest, 4 * shaped.widest);
  EXPECT_EQ(longer.height, shaped.height);
  EXPECT_GT(shapeText(QStringLiteral("Maya"), font(20), kOneLine).height, shaped.height);

  const ShapedText empty = shapeText(QString(), font(), kOneLine);
  EXPECT_FALSE(empty.layout);
  EXPECT_EQ(empty.lines, 0);
  EXPECT_EQ(empty.height, 0.0);
  QImage image(20, 20, QImage::Format_ARGB32);
  QPainter painter(&image);
  empty.draw(painter, Qt::red, {0, 0});  // draws nothing, and does not fail
}

TEST(ShapedText, WrappedLinesStopAtTheirCountAndSayWhereTheRestStarts) {
  const QString text = QStringLiteral("one two three four five six seven eight");
  const double lineHeight = shapeText(text, font(), kOneLine).height;
  const double width = shapeText(QStringLiteral("three four"), font(), kOneLine).widest;
  const TextShaping wrapping{.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere, .width = width};
  const ShapedText all = shapeText(text, font(), wrapping);
  EXPECT_GT(all.lines, 2);
  EXPECT_EQ(all.rest, text.size());
  EXPECT_LE(all.widest, width);
  EXPECT_DOUBLE_EQ(all.height, all.lines * lineHeight);

  TextShaping two = wrapping;
  two.maxLines = 2;
  const ShapedText cut = shapeText(text, font(), two);
  EXPECT_EQ(cut.lines, 2);
  EXPECT_EQ(cut.layout->lineCount(), 2);
  EXPECT_DOUBLE_EQ(cut.height, 2 * lineHeight);
  // One under the other, and what they leave out starts after the second.
  const QTextLine second = cut.layout->lineAt(1);
  EXPECT_DOUBLE_EQ(second.position().y(), lineHeight);
  EXPECT_EQ(cut.rest, second.textStart() + second.textLength());
  EXPECT_EQ(cut.rest, all.layout->lineAt(2).textStart());

  // With the leading, lines take the font's whole line spacing.
  TextShaping spaced = two;
  spaced.leading = true;
  const QFontMetricsF metrics(font());
  const double leading = metrics.leading();
  EXPECT_NEAR(shapeText(text, font(), spaced).height, cut.height + 2 * leading, 0.5);
}

TEST(ShapedText, DrawsInItsColourFromTheOrigin) {
  QImage image(60, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  const ShapedText shaped = shapeText(QStringLiteral("HH"), font(20), kOneLine);
  {
    QPainter painter(&image);
    shaped.draw(painter, QColor(255, 0, 0), {30, 10});
  }
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.green() > 100) continue;  // white, or a light edge
      EXPECT_GT(pixel.red(), 150) << x << "," << y;
      (x >= 30 && y >= 10 && y < 10 + shaped.height ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST(ShapedTextCache, KeepsEachTextFontAndShapingOnceUpToItsCapacity) {
  ShapedTextCache cache(3);
  const auto layoutOf = [&](const QString& text, const QFont& f, const TextShaping& shaping) {
    return cache.shaped(text, f, shaping).layout.get();
  };
  const QTextLayout* pin = layoutOf(QStringLiteral("push_pin"), font(), kOneLine);
  EXPECT_EQ(layoutOf(QStringLiteral("push_pin"), font(), kOneLine), pin);
  // Another font, another shaping or another text is shaped on its own.
  TextShaping centred = kOneLine;
  centred.alignment = Qt::AlignHCenter;
  const QTextLayout* bigger = layoutOf(QStringLiteral("push_pin"), font(20), kOneLine);
  const QTextLayout* inBox = layoutOf(QStringLiteral("push_pin"), font(), centred);
  EXPECT_NE(bigger, pin);
  EXPECT_NE(inBox, pin);
  EXPECT_NE(inBox, bigger);
  EXPECT_EQ(cache.size(), 3u);
  // A fourth pushes the oldest out; the others stay.
  layoutOf(QStringLiteral("99+"), font(), kOneLine);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(layoutOf(QStringLiteral("push_pin"), font(20), kOneLine), bigger);
  EXPECT_NE(layoutOf(QStringLiteral("push_pin"), font(), kOneLine), pin);

  // What the cache hands out outlives it.
  ShapedText kept;
  {
    ShapedTextCache brief(1);
    kept = brief.shaped(QStringLiteral("3"), font(), kOneLine);
  }
  ASSERT_TRUE(kept.layout);
  EXPECT_EQ(kept.layout->text(), QStringLiteral("3"));
}

TEST(ShapedTextCache, EachThreadHasItsOwn) {
  ShapedTextCache* here = &ShapedTextCache::shared();
  EXPECT_EQ(&ShapedTextCache::shared(), here);
  ShapedTextCache* there = nullptr;
  std::thread([&] { there = &ShapedTextCache::shared(); }).join();
  EXPECT_NE(there, here);
}

}  // namespace
