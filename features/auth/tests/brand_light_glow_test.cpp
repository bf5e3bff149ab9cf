#include "features/auth/views/brand_light_items.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

// The still glow of the software scene graph: the box's colour in its middle, half strength at
// its edge, nothing three sigmas out; with several colours each side takes its own.
TEST(StillGlowTest, BlursTheBoxIntoASoftGlow) {
  const QSizeF box(200, 60);
  const double sigma = 10;
  const QImage glow = AuthStillGlow::render(box, {QColor(255, 0, 0)}, 0, sigma, 12);
  // Half resolution: the box plus three sigmas each side.
  ASSERT_EQ(glow.size(), QSize(130, 60));
  const auto alphaAt = [&](double x, double y) {
    return qAlpha(glow.pixel(int(x / 2), int(y / 2)));
  };
  const double margin = 3 * sigma;
  const QColor middle = glow.pixelColor(glow.width() / 2, glow.height() / 2);
  EXPECT_GT(middle.alpha(), 240);
  EXPECT_GT(middle.red(), 240);
  EXPECT_LT(middle.green(), 10);
  // The left edge of the box, halfway down: about half strength.
  EXPECT_NEAR(alphaAt(margin, margin + 30), 128, 24);
  // The image's own edge: gone.
  EXPECT_LT(alphaAt(0, margin + 30), 8);
  EXPECT_LT(alphaAt(2, 2), 4);

  const QImage sweep = AuthStillGlow::render(
      box, {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)}, 0, sigma,
      12);
  const QColor left = sweep.pixelColor(int((margin + 10) / 2), sweep.height() / 2);
  const QColor right = sweep.pixelColor(int((margin + 190) / 2), sweep.height() / 2);
  EXPECT_NE(left.name(), right.name());
  // A turn moves the colours round.
  const QImage turned = AuthStillGlow::render(
      box, {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)}, 0.5,
      sigma, 12);
  EXPECT_NE(turned.pixelColor(int((margin + 10) / 2), turned.height() / 2).name(), left.name());
  EXPECT_TRUE(AuthStillGlow::render(box, {}, 0, sigma, 12).isNull());
}

}  // namespace
