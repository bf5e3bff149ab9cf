#include "core/widgets/music/art_light.h"

#include "core/widgets/images/tests/image_fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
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

QByteArray encodedIn(const QColor& colour, const char* format) {
  QImage image(240, 160, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(ArtLightTest, EncodedBytesGlowInTheirColourAndNoPictureGlowsNot) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::optional<QColor> glow;  // the dominant colour at the middle; none for no glow
  };
  const Case cases[] = {
      {"red PNG", encodedIn(Qt::red, "PNG"), QColor(Qt::red)},
      {"blue JPEG", encodedIn(Qt::blue, "JPEG"), QColor(Qt::blue)},
      {"green JPEG", encodedIn(QColor(0, 200, 0), "JPEG"), QColor(0, 200, 0)},
      {"not a picture", QByteArray("<html>404</html>"), std::nullopt},
      {"truncated JPEG", encodedIn(Qt::red, "JPEG").left(40), std::nullopt},
      {"empty", QByteArray(), std::nullopt},
      // 30,000² would take 3.6 GB: refused from its header like a download.
      {"oversized header", lyrette::testing::pngHeaderOnly(30000, 30000), std::nullopt},
  };
  for (const Case& c : cases) {
    const ArtLight::Glow glow = ArtLight::glowOfBytes(c.bytes, 80, 160);
    if (!c.glow) {
      EXPECT_TRUE(glow.image.isNull()) << c.name;
      continue;
    }
    ASSERT_FALSE(glow.image.isNull()) << c.name;
    EXPECT_EQ(glow.image.width(), glow.image.height()) << c.name;
    EXPECT_NEAR(glow.reach, 3 * 32.5 / 80, 0.05) << c.name;
    const QColor middle =
        QColor::fromRgba(glow.image.pixel(glow.image.width() / 2, glow.image.height() / 2));
    // Premultiplied: each channel against the alpha it carries.
    const auto share = [&](int channel) { return double(channel) / std::max(1, middle.alpha()); };
    EXPECT_NEAR(share(middle.red()), c.glow->redF(), 0.08) << c.name;
    EXPECT_NEAR(share(middle.green()), c.glow->greenF(), 0.08) << c.name;
    EXPECT_NEAR(share(middle.blue()), c.glow->blueF(), 0.08) << c.name;
  }
}

}  // namespace
