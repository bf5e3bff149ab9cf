// Glass shadows: their geometry, paints and bounds, and the picture they draw.

#include "halcy/liquid/glass_shadow_caster.h"

#include <QImage>

#include <gtest/gtest.h>

namespace halcy {
namespace {

HalcyBoxShadow shadowOf(QPointF offset, double blur, double spread = 0,
                        QColor color = QColor(0, 0, 0, 128)) {
  HalcyBoxShadow shadow;
  shadow.color = color;
  shadow.offset = offset;
  shadow.blurRadius = blur;
  shadow.spreadRadius = spread;
  return shadow;
}

TEST(GlassShadows, AnOffsetShadowClipsToTheAreaAroundTheShape) {
  GlassShadowCaster caster;
  const std::vector shadows{shadowOf(QPointF(0, 4), 8)};
  const auto& g = caster.geometryFor(QSizeF(100, 40), LiquidShape::roundedRectangle(10), shadows);
  EXPECT_NEAR(GlassShadowCaster::sigmaOf(8), 5.1188, 1e-4);
  ASSERT_TRUE(g.outside());
  const QRectF outer = g.outside()->boundingRect();
  EXPECT_NEAR(outer.left(), -16.3564, 1e-3);
  EXPECT_NEAR(outer.top(), -12.3564, 1e-3);
  EXPECT_NEAR(outer.right(), 116.3564, 1e-3);
  EXPECT_NEAR(outer.bottom(), 60.3564, 1e-3);
  // Even-odd: the shape's inside (half a pixel in) is out of the path, the rim just outside is in.
  EXPECT_FALSE(g.outside()->contains(QPointF(50, 20)));
  EXPECT_TRUE(g.outside()->contains(QPointF(50, 40.2)));
  EXPECT_EQ(caster.paintsFor(1, shadows, true).front().style, GlassShadowPaint::Style::normal);
}

TEST(GlassShadows, AShadowWithoutOffsetHasNoClipAndTheOuterStyle) {
  GlassShadowCaster caster;
  const std::vector shadows{shadowOf(QPointF(0, 0), 8)};
  EXPECT_FALSE(caster.geometryFor(QSizeF(100, 40), LiquidShape::oval(), shadows).outside());
  EXPECT_EQ(caster.paintsFor(1, shadows, false).front().style, GlassShadowPaint::Style::outer);
}

TEST(GlassShadows, VisibilityFadesAlphaAndBlurAndBoundsFollowIt) {
  struct Case {
    double visibility;
    std::vector<HalcyBoxShadow> shadows;
    QRectF bounds;
  };
  const QSizeF box(100, 40);
  const double s = 3 * GlassShadowCaster::sigmaOf(8);
  const double half = 3 * GlassShadowCaster::sigmaOf(4);
  const std::vector<Case> cases{
      {0, {shadowOf(QPointF(0, 4), 8)}, QRectF(0, 0, 100, 40)},
      {1, {}, QRectF(0, 0, 100, 40)},
      {1,
       {shadowOf(QPointF(0, 4), 8)},
       QRectF(-s, 4 - s, 100 + 2 * s, 40 + 2 * s).united(QRectF(0, 0, 100, 40))},
      {0.5, {shadowOf(QPointF(0, 4), 8)}, QRectF(-half, 4 - half, 100 + 2 * half, 40 + 2 * half)},
      // A negative spread beyond the blur's reach adds nothing.
      {1, {shadowOf(QPointF(0, 0), 2, -20)}, QRectF(0, 0, 100, 40)},
  };
  for (const Case& c : cases) {
    const QRectF bounds = GlassShadowCaster::paintBounds(box, c.shadows, c.visibility);
    EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-9);
    EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-9);
    EXPECT_NEAR(bounds.right(), c.bounds.right(), 1e-9);
    EXPECT_NEAR(bounds.bottom(), c.bounds.bottom(), 1e-9);
  }
  GlassShadowCaster caster;
  const auto& paint = caster.paintsFor(0.5, {shadowOf(QPointF(0, 4), 8)}, true).front();
  EXPECT_EQ(paint.color.alpha(), 64);
  EXPECT_NEAR(paint.sigma, GlassShadowCaster::sigmaOf(4), 1e-12);
  EXPECT_FALSE(
      caster.paint(box, LiquidShape::roundedRectangle(8), {shadowOf(QPointF(0, 4), 8)}, 0, 1));
}

TEST(GlassShadows, AColourChangeKeepsTheGeometryAndRebuildsThePaints) {
  GlassShadowCaster caster;
  const LiquidShape shape = LiquidShape::roundedSuperellipse(12, 12);
  caster.geometryFor(QSizeF(100, 40), shape, {shadowOf(QPointF(0, 4), 8)});
  caster.paintsFor(1, {shadowOf(QPointF(0, 4), 8)}, true);
  caster.geometryFor(QSizeF(100, 40), shape, {shadowOf(QPointF(0, 4), 8, 0, Qt::red)});
  caster.paintsFor(1, {shadowOf(QPointF(0, 4), 8, 0, Qt::red)}, true);
  EXPECT_EQ(caster.geometryBuilds(), 1);
  EXPECT_EQ(caster.paintBuilds(), 2);
  caster.geometryFor(QSizeF(100, 41), shape, {shadowOf(QPointF(0, 4), 8, 0, Qt::red)});
  EXPECT_EQ(caster.geometryBuilds(), 2);
}

TEST(GlassShadows, ThePictureShowsOnlyOutsideTheShape) {
  for (QPointF offset : {QPointF(0, 6), QPointF(0, 0)}) {
    GlassShadowCaster caster;
    const auto picture = caster.paint(QSizeF(100, 40), LiquidShape::roundedRectangle(10),
                                      {shadowOf(offset, 8, 0, QColor(0, 0, 0, 200))}, 1, 2);
    ASSERT_TRUE(picture);
    auto alphaAt = [&](QPointF p) {
      const QPointF pixel = (p - picture->rect.topLeft()) * 2;
      return qAlpha(picture->image.pixel(pixel.toPoint()));
    };
    EXPECT_EQ(alphaAt(QPointF(50, 20)), 0);
    EXPECT_GT(alphaAt(QPointF(50, 43)), 40);
    EXPECT_EQ(picture->image.size(), (picture->rect.size() * 2).toSize());
  }
}

}  // namespace
}  // namespace halcy
