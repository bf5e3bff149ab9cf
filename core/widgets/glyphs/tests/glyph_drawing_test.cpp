// The glyphs as drawings and as pixels: poses that must look alike record the same steps, cuts
// erase only the glyph's own layer, and the box stretches each axis on its own.

#include "core/widgets/glyphs/glyph_drawing.h"
#include "core/app/theme/app_palette.h"
#include "core/widgets/glyphs/reaction_glyph.h"
#include "core/widgets/glyphs/vibe_glyph.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

const QColor kGround(200, 0, 0);
const QColor kInk(255, 255, 255);

QImage paintedOnGround(const GlyphDrawing& drawing, QSize size, QRectF target) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(kGround);
  QPainter painter(&image);
  paintGlyph(painter, drawing, target, kInk);
  return image;
}

// The painted (non-ground) pixels' bounds.
QRect inkedBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != kGround) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

constexpr Reaction kReactions[] = {Reaction::skip, Reaction::maybe, Reaction::good, Reaction::fire};

TEST(ReactionGlyphTest, BothEndsOfAConfirmationAreThePoseWithoutOne) {
  for (const Reaction reaction : kReactions) {
    for (const double preview : {0.0, 0.5, 1.0}) {
      const GlyphDrawing rest = reactionGlyph(reaction, {preview});
      for (const double strength : {1.0, 0.65}) {
        EXPECT_EQ(reactionGlyph(reaction, {preview, 0.0, strength}), rest)
            << enumName(reaction) << " " << preview;
        EXPECT_EQ(reactionGlyph(reaction, {preview, 1.0, strength}), rest)
            << enumName(reaction) << " " << preview;
      }
      // Halfway through it shows, and the gentler replay moves less.
      EXPECT_NE(reactionGlyph(reaction, {preview, 0.4, 1.0}), rest) << enumName(reaction);
      EXPECT_NE(reactionGlyph(reaction, {preview, 0.4, 0.65}),
                reactionGlyph(reaction, {preview, 0.4, 1.0}));
    }
  }
}

TEST(ReactionGlyphTest, MaybeIsDrawnAsSkipAndPreviewsAreClamped) {
  for (const double c : {1.0, 0.3, 0.7}) {
    EXPECT_EQ(reactionGlyph(Reaction::maybe, {0.6, c}), reactionGlyph(Reaction::skip, {0.6, c}));
  }
  for (const Reaction reaction : kReactions) {
    // A spring's overshoot stops at 1.1; below 0 is 0.
    EXPECT_EQ(reactionGlyph(reaction, {3.0}), reactionGlyph(reaction, {1.1}));
    EXPECT_NE(reactionGlyph(reaction, {1.1}), reactionGlyph(reaction, {1.0}));
    EXPECT_EQ(reactionGlyph(reaction, {-0.4}), reactionGlyph(reaction, {0.0}));
  }
}

TEST(ReactionGlyphTest, TheRestPoseShowsNoBurst) {
  // At rest: headphones are a band and two cups, the hand is a layer with two creases and a
  // cuff, the heart a layer with its shine; no sound bars, sparkles, small hearts or rays.
  auto kinds = [](const GlyphDrawing& drawing) {
    std::vector<GlyphOp::Kind> kinds;
    for (const GlyphOp& op : drawing.ops) kinds.push_back(op.kind);
    return kinds;
  };
  using K = GlyphOp::Kind;
  EXPECT_EQ(kinds(reactionGlyph(Reaction::skip, {})), (std::vector{K::stroke, K::fill, K::fill}));
  EXPECT_EQ(kinds(reactionGlyph(Reaction::good, {})),
            (std::vector{K::beginLayer, K::fill, K::cut, K::cut, K::endLayer, K::fill}));
  EXPECT_EQ(kinds(reactionGlyph(Reaction::fire, {})),
            (std::vector{K::beginLayer, K::fill, K::cut, K::endLayer}));
  // At 40 % of a fire: both small hearts and the rays, the rays at their full alpha.
  const GlyphDrawing burst = reactionGlyph(Reaction::fire, {0, 0.4});
  EXPECT_EQ(kinds(burst), (std::vector{K::fill, K::fill, K::stroke, K::beginLayer, K::fill, K::cut,
                                       K::endLayer}));
  EXPECT_DOUBLE_EQ(burst.ops[2].alpha, 1.0);
}

TEST(GlyphPaintTest, AnEmptyBoxPaintsNothing) {
  for (const QRectF target : {QRectF(4, 4, 0, 20), QRectF(4, 4, 20, 0), QRectF(4, 4, -3, 20)}) {
    const QImage image = paintedOnGround(reactionGlyph(Reaction::fire, {}), {32, 32}, target);
    EXPECT_TRUE(inkedBounds(image).isEmpty());
  }
  EXPECT_TRUE(inkedBounds(paintedOnGround(vibeGlyph(Vibe::joy), {32, 32}, {0, 0, 0, 0})).isEmpty());
}

TEST(GlyphPaintTest, CutsShowTheGroundAndLeaveTheRestOfTheGlyph) {
  // The heart at side 56 (two pixels a unit): its shine crosses (7.8, 9.2) of the design box,
  // its body fills (14, 16).
  const QImage heart = paintedOnGround(reactionGlyph(Reaction::fire, {}), {56, 56}, {0, 0, 56, 56});
  EXPECT_EQ(heart.pixelColor(15, 18), kGround);
  EXPECT_EQ(heart.pixelColor(28, 32), kInk);
  // The leaves at side 48: a vein crosses (9, 15), the leaf is whole at (5, 13).
  const QImage leaves = paintedOnGround(vibeGlyph(Vibe::tenderness), {48, 48}, {0, 0, 48, 48});
  EXPECT_EQ(leaves.pixelColor(18, 30), kGround);
  EXPECT_EQ(leaves.pixelColor(10, 26), kInk);
  // The curl of the breaking wave, halfway along (about (10, 12.6)), against its body.
  const QImage wave = paintedOnGround(vibeGlyph(Vibe::power), {48, 48}, {0, 0, 48, 48});
  EXPECT_EQ(wave.pixelColor(20, 25), kGround);
  EXPECT_EQ(wave.pixelColor(30, 11), kInk);
}

TEST(GlyphPaintTest, ANonSquareBoxStretchesEachAxis) {
  // The peaks span x 0.85 .. 22.95 and y 2.95 .. 20.65 of the 24 box.
  const QRect square =
      inkedBounds(paintedOnGround(vibeGlyph(Vibe::tension), {48, 48}, {0, 0, 24, 24}));
  const QRect wide =
      inkedBounds(paintedOnGround(vibeGlyph(Vibe::tension), {48, 48}, {0, 0, 48, 24}));
  EXPECT_NEAR(wide.width(), 2 * square.width(), 2);
  EXPECT_NEAR(wide.height(), square.height(), 1);
  EXPECT_NEAR(wide.left(), 2 * square.left(), 1);
}

TEST(VibeGlyphTest, InkDependsOnTheGround) {
  const QColor light(255, 255, 255);
  const QColor dark(0x18, 0x18, 0x1B);
  for (const Vibe vibe : enumValues<Vibe>()) {
    const QColor onLight = vibeInkOn(vibe, light);
    const QColor onDark = vibeInkOn(vibe, dark);
    EXPECT_NE(onLight, onDark) << enumName(vibe);
    // The dark ground's ink is the lighter one of the pair.
    EXPECT_GT(AppPalette::relativeLuminance(onDark), AppPalette::relativeLuminance(onLight))
        << enumName(vibe);
    EXPECT_FALSE(vibeGlyph(vibe).ops.empty());
  }
  EXPECT_EQ(vibeBaseColor(Vibe::sadness), QColor(0x39, 0x3C, 0x54));
  EXPECT_EQ(vibeBaseColor(Vibe::peacefulness), QColor(0xF0, 0xEA, 0xBA));
  EXPECT_EQ(vibeBaseColor(Vibe::tenderness), QColor(0xFE, 0xC0, 0xA7));
  EXPECT_EQ(vibeBaseColor(Vibe::joy), QColor(0xFD, 0xCE, 0x3F));
  EXPECT_EQ(vibeBaseColor(Vibe::power), QColor(0xF6, 0x97, 0x2F));
  EXPECT_EQ(vibeBaseColor(Vibe::tension), QColor(0xA8, 0x44, 0x42));
}

}  // namespace
