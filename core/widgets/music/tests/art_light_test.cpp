#include "core/widgets/music/art_light.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace lyrette;

namespace {

TEST(ArtLightTest, TheGlowSpreadsTheCoversColoursFarPastItsBoxAndFadesToNothing) {
  // A wide picture: only its centred square counts (red on the left, blue on the right).
  QImage picture(300, 200, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::green);
  {
    QPainter painter(&picture);
    painter.fillRect(QRect(50, 0, 100, 200), Qt::red);
    painter.fillRect(QRect(150, 0, 100, 200), Qt::blue);
  }
  const ArtLight::Glow glow = ArtLight::glowOf(picture, 80, 20);
  ASSERT_FALSE(glow.image.isNull());
  // Three sigmas of 32.5 on a side of 80, on each side.
  EXPECT_NEAR(glow.reach, 3 * 32.5 / 80, 0.05);
  const int margin = (glow.image.width() - 20) / 2;
  EXPECT_EQ(glow.image.width(), glow.image.height());

  // Decal edges: the corners are (almost) clear, the middle is strongest.
  EXPECT_LE(qAlpha(glow.image.pixel(0, 0)), 2);
  const QRgb middle = glow.image.pixel(glow.image.width() / 2, glow.image.height() / 2);
  EXPECT_GT(qAlpha(middle), qAlpha(glow.image.pixel(margin / 2, glow.image.height() / 2)));
  // No green: the crop is the centred square.
  EXPECT_EQ(qGreen(middle), 0);
  // Red leans left, blue right.
  const QRgb left = glow.image.pixel(margin, glow.image.height() / 2);
  const QRgb right = glow.image.pixel(glow.image.width() - margin - 1, glow.image.height() / 2);
  EXPECT_GT(qRed(left), qBlue(left));
  EXPECT_GT(qBlue(right), qRed(right));

  EXPECT_TRUE(ArtLight::glowOf(QImage(), 80, 20).image.isNull());
}

}  // namespace
