// The content copy's bands, slots and aligned glyph placement; the lens clip and the platter.

#include "halcy/liquid_tier/content_copy_geometry.h"
#include "halcy/liquid_tier/lens_clip.h"
#include "halcy/liquid_tier/tests/liquid_tier_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;
using halcy::test::glassSurface;

namespace {

HalcyGlassCopyFrame copyOver(QRectF lens, QPointF shrink, double grow,
                             std::vector<QRectF> slots = {}) {
  HalcyGlassCopyFrame frame;
  frame.surface =
      glassSurface(HalcyGlassKind::lens, lens, 1, std::min(lens.width(), lens.height()) / 2);
  frame.contentSlots = std::move(slots);
  frame.grow = grow;
  frame.shrink = shrink;
  frame.magnification = 1.16;
  return frame;
}

HalcyGlyphTracker idleTracker() {
  return HalcyGlyphTracker([] {}, [](std::function<void()>) {});
}

}  // namespace

TEST(ContentCopyGeometry, BandsTable) {
  // A round lens: one band over the grown region, scaled about the centre.
  const auto round = halcyContentCopyBands(copyOver({100, 0, 40, 40}, {}, 1.25));
  ASSERT_EQ(round.size(), 1u);
  EXPECT_EQ(round[0], (HalcyCopyBand{QRectF(50, -50, 140, 140), QPointF(120, 20), 1.25, 1.25}));

  // A 120 x 40 capsule with rim 1: caps about their centres, the middle only across.
  const QPointF axis = halcyShrinkAxis({0, 0, 120, 40}, 1);
  EXPECT_EQ(axis, QPointF(40, 0));
  const auto capsule = halcyContentCopyBands(copyOver({0, 0, 120, 40}, axis, 1.2));
  ASSERT_EQ(capsule.size(), 3u);
  const double margin = 120 * 1.2;
  EXPECT_EQ(capsule[0], (HalcyCopyBand{QRectF(QPointF(-margin, -margin), QPointF(20, 40 + margin)),
                                       QPointF(20, 20), 1.2, 1.2}));
  EXPECT_EQ(capsule[1], (HalcyCopyBand{QRectF(QPointF(20, -margin), QPointF(100, 40 + margin)),
                                       QPointF(60, 20), 1, 1.2}));
  EXPECT_EQ(capsule[2].clip.left(), 100);
  EXPECT_EQ(capsule[2].anchor, QPointF(100, 20));

  // A tall capsule stacks its bands vertically; the middle scales only across (x).
  const auto tall = halcyContentCopyBands(copyOver({0, 0, 40, 120}, {0, 40}, 1.2));
  ASSERT_EQ(tall.size(), 3u);
  EXPECT_EQ(tall[0].clip.bottom(), 20);
  EXPECT_EQ(tall[1].clip.top(), 20);
  EXPECT_EQ(tall[1].clip.bottom(), 100);
  EXPECT_EQ(tall[1].scaleX, 1.2);
  EXPECT_EQ(tall[1].scaleY, 1);
}

TEST(ContentCopyGeometry, SlotsAndScaleAbout) {
  // Slots that only touch the lens's edges are skipped.
  const auto frame =
      copyOver({100, 0, 80, 40}, {20, 0}, 1.1,
               {{0, 0, 100, 40}, {90, 0, 60, 40}, {180, 0, 50, 40}, {120, 40, 10, 10}});
  EXPECT_EQ(halcyContentCopySlots(frame, {300, 40}), std::vector<QRectF>{QRectF(90, 0, 60, 40)});
  // Without slots, the painted area is one slot.
  EXPECT_EQ(halcyContentCopySlots(copyOver({100, 0, 80, 40}, {20, 0}, 1.1), {300, 40}),
            std::vector<QRectF>{QRectF(0, 0, 300, 40)});

  const QTransform scale = halcyScaleAbout({50, 20}, 1.5, 2);
  EXPECT_EQ(scale.map(QPointF(50, 20)), QPointF(50, 20));
  EXPECT_EQ(scale.map(QPointF(60, 30)), QPointF(65, 40));
}

TEST(ContentCopyGeometry, QuadsMapTheLensBackIntoTheMagnifiedContent) {
  // A 120 x 40 capsule over two slots; caps grown 1.2 about their centres, slots magnified 1.16.
  const auto frame =
      copyOver({0, 0, 120, 40}, {40, 0}, 1.2, {{0, 0, 60, 40}, {60, 0, 60, 40}, {200, 0, 60, 40}});
  const auto quads = halcyContentCopyQuads(frame, {300, 40}, 1.16);
  // Three bands, each cut to the lens's bounds.
  // Two bands per slot: neither slot reaches the far cap.
  ASSERT_EQ(quads.size(), 4u);
  for (const HalcyCopyQuad& quad : quads) {
    EXPECT_TRUE(QRectF(0, 0, 120, 40).contains(quad.rect))
        << quad.rect.x() << " " << quad.rect.width();
  }
  // The left cap's quad of the left slot: the slot's centre (30, 20) is magnified in place, then
  // grown about the cap's centre (20, 20) to (32, 20); that point reads the slot's centre again.
  const HalcyCopyQuad& cap = quads.front();
  EXPECT_EQ(cap.rect, QRectF(0, 0, 20, 40));
  const QPointF read = cap.toContent.map(QPointF(32, 20));
  EXPECT_NEAR(read.x(), 30, 1e-9);
  EXPECT_NEAR(read.y(), 20, 1e-9);
  // In the middle band only y grows: the slot's edge at x 60 stays at 60 before magnification.
  const HalcyCopyQuad& middle = quads[1];
  EXPECT_EQ(middle.rect, QRectF(20, 0, 40, 40));
  EXPECT_NEAR(middle.toContent.map(QPointF(40, 20)).x(), 30 + 10 / 1.16, 1e-9);
}

TEST(ContentCopyGeometry, ASlotsOwnScaleReplacesItsMagnification) {
  // The left slot holds aligned glyphs and is placed by its own transform (a shift of 2 here);
  // the right slot keeps the magnification about its centre.
  const auto frame = copyOver({0, 0, 120, 40}, {40, 0}, 1.2, {{0, 0, 60, 40}, {60, 0, 60, 40}});
  std::vector<HalcyCopyBand> asked;
  const auto quads = halcyContentCopyQuads(
      frame, {300, 40}, 1.16,
      [&asked](const QRectF& slot, const HalcyCopyBand& band) -> std::optional<QTransform> {
        asked.push_back(band);
        if (slot.left() != 0) return std::nullopt;
        return QTransform::fromTranslate(2, 0);
      });
  const auto plain = halcyContentCopyQuads(frame, {300, 40}, 1.16);
  ASSERT_EQ(quads.size(), plain.size());
  EXPECT_EQ(asked.size(), quads.size());  // asked once per quad drawn
  // The left cap grows 1.2 about (20, 20): (32, 20) is (30, 20) grown, which the shift read at 28.
  const QPointF read = quads.front().toContent.map(QPointF(32, 20));
  EXPECT_NEAR(read.x(), 28, 1e-9);
  EXPECT_EQ(quads.back(), plain.back());
}

TEST(ContentCopyGeometry, AlignedGlyphs) {
  QMatrix4x4 plain;
  plain.translate(12, 30);
  plain.scale(1.5, 1.5);
  EXPECT_TRUE(halcyAlignedDrawingApplies(true, plain));
  EXPECT_FALSE(halcyAlignedDrawingApplies(false, plain));
  QMatrix4x4 rotated = plain;
  rotated.rotate(10, 0, 0, 1);
  EXPECT_FALSE(halcyAlignedDrawingApplies(true, rotated));
  QMatrix4x4 mirrored;
  mirrored.scale(-1, 1);
  EXPECT_FALSE(halcyAlignedDrawingApplies(true, mirrored));

  HalcyGlassGlyphRecord loose{false, {20, 10}, {}};
  HalcyGlassGlyphRecord first{true, {20, 10}, {}};
  first.transform.translate(40, 0);  // centre (50, 5)
  HalcyGlassGlyphRecord second{true, {20, 10}, {}};
  second.transform.translate(90, 0);  // centre (100, 5): on the slot's right edge
  const std::vector<HalcyGlassGlyphRecord> records = {loose, first, second};
  EXPECT_EQ(halcyAlignedGlyphIn(records, {0, 0, 100, 40}), &records[1]);
  EXPECT_EQ(halcyAlignedGlyphIn(records, {100, 0, 100, 40}), &records[2]);
  EXPECT_EQ(halcyAlignedGlyphIn(records, {0, 10, 100, 40}), nullptr);

  // Placed at a screen offset of 0.3 px and dpr 2: the glyphs end at the snapped scale, and the
  // record's origin on a whole device pixel.
  HalcyGlyphTracker tracker = idleTracker();
  QMatrix4x4 screen;
  screen.translate(0.3f, 0);
  HalcyGlassGlyphRecord glyph{true, {30, 12}, {}};
  glyph.transform.translate(10.3f, 5);
  const QRectF slot(0, 0, 60, 24);
  const QPointF anchor(45, 12);
  const QTransform t =
      halcyAlignedSlotTransform(slot, glyph, screen, anchor, 1.16, 1, 1, 1, 2, tracker);
  const double target = tracker.snap(1.16 * 2, 2);
  EXPECT_NEAR(t.m11() * 2, target, 1e-9);
  EXPECT_NEAR(t.m22() * 2, target, 1e-9);
  const double deviceX = t.map(QPointF(10.3f, 5)).x() * 2 + 0.3f * 2;
  EXPECT_NEAR(deviceX, std::round(deviceX), 1e-4);

  // A record whose scale is not a number falls back to the plain magnification.
  HalcyGlassGlyphRecord broken = glyph;
  broken.transform(0, 0) = std::nanf("");
  const QTransform fallback =
      halcyAlignedSlotTransform(slot, broken, screen, anchor, 1.16, 1, 1, 1, 2, tracker);
  EXPECT_EQ(fallback, halcyScaleAbout(slot.center(), 1.16, 1.16));
}

TEST(ContentCopyGeometry, GlyphMagnificationEdges) {
  HalcyGlyphTracker tracker = idleTracker();
  const auto frame = copyOver({0, 0, 120, 40}, {40, 0}, 1.2);
  for (double scale : {0.0, -1.0, std::nan("")}) {
    const HalcyGlyphMagnification m = halcyGlyphMagnification(frame, true, tracker, scale, 2);
    EXPECT_EQ(m.magnification, 1.16) << scale;
    EXPECT_FALSE(m.aligned) << scale;
  }
  const HalcyGlyphMagnification aligned = halcyGlyphMagnification(frame, true, tracker, 1, 2);
  EXPECT_TRUE(aligned.aligned);
  EXPECT_EQ(aligned.magnification, 1.16);
}

TEST(LensClip, ContainmentAndSameness) {
  const HalcyRoundedRect a = HalcyRoundedRect::fromRect({10, 0, 60, 40}, 20);
  const HalcyRoundedRect b = HalcyRoundedRect::fromRect({50, 0, 60, 40}, 20);
  const QPainterPath one = halcyLensClipPath({200, 40}, {a});
  EXPECT_TRUE(one.contains(QPointF(150, 20)));
  EXPECT_FALSE(one.contains(QPointF(40, 20)));
  // Up to one size beyond the box on each side, and no further.
  EXPECT_TRUE(one.contains(QPointF(-190, -30)));
  EXPECT_TRUE(one.contains(QPointF(390, 70)));
  EXPECT_FALSE(one.contains(QPointF(410, 20)));

  const QPainterPath two = halcyLensClipPath({200, 40}, {a, b});
  EXPECT_FALSE(two.contains(QPointF(30, 20)));
  EXPECT_FALSE(two.contains(QPointF(95, 20)));
  EXPECT_TRUE(two.contains(QPointF(60, 20)));  // the overlap shows again

  EXPECT_TRUE(halcyLensRectsSame({a, b}, {a, b}));
  EXPECT_FALSE(halcyLensRectsSame({a}, {a, b}));
  EXPECT_FALSE(halcyLensRectsSame({a}, {a.shifted({0.01, 0})}));
  HalcyRoundedRect corner = a;
  corner.bottomRight.y = 19;
  EXPECT_FALSE(HalcyLensRects{{a}} == HalcyLensRects{{corner}});
  EXPECT_TRUE(HalcyLensRects{{a}} == HalcyLensRects{{a}});
}

TEST(LensClip, PlatterFadesWithGlassness) {
  HalcyGlassSurface lens = glassSurface(HalcyGlassKind::lens, {20, 4, 90, 54}, 0.1, 27);
  lens.color = QColor(255, 255, 255, 200);
  lens.opacity = 0.5;  // not the platter's business
  const HalcyPlatterDecoration platter = halcyPlatterDecoration(lens);
  EXPECT_NEAR(platter.color.alphaF(), 200 / 255.0 * 0.6, 1e-3);
  EXPECT_EQ(platter.shape, lens.localShape());
  ASSERT_EQ(platter.shadows.size(), 1u);
  EXPECT_NEAR(platter.shadows[0].color.alphaF(), 26 / 255.0 * 0.6, 1e-3);
  EXPECT_EQ(platter.shadows[0].offset, QPointF(0, 1.7));
  EXPECT_DOUBLE_EQ(platter.shadows[0].blurRadius, 3.6);

  lens.lift = 0;
  EXPECT_NEAR(halcyPlatterDecoration(lens).color.alphaF(), 200 / 255.0, 1e-3);
}
