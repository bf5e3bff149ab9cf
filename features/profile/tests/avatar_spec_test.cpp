#include "features/profile/data/avatar_spec.h"
#include "tests/support/testing.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using lyrette::testing::run;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray pictureOf(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return encoded(image, "PNG");
}

// The sampling byte (H << 4 | V) of each component in the JPEG's start-of-frame header, with
// the frame's size.
struct Frame {
  int width = 0;
  int height = 0;
  QList<int> sampling;
};

Frame frameOf(const QByteArray& jpeg) {
  Frame frame;
  for (qsizetype i = 2; i + 9 < jpeg.size();) {
    if (uchar(jpeg[i]) != 0xFF) return frame;
    const uchar marker = uchar(jpeg[i + 1]);
    const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    if (marker == 0xC0) {
      frame.height = (uchar(jpeg[i + 5]) << 8) | uchar(jpeg[i + 6]);
      frame.width = (uchar(jpeg[i + 7]) << 8) | uchar(jpeg[i + 8]);
      const int components = uchar(jpeg[i + 9]);
      for (int c = 0; c < components; ++c) frame.sampling << uchar(jpeg[i + 11 + 3 * c]);
      return frame;
    }
    i += 2 + length;
  }
  return frame;
}

TEST(AvatarSpec, DecodesNoLargerThan2048OnTheLongerSide) {
  struct Case {
    QSize intrinsic;
    QSize decoded;
  };
  for (const Case& c : {Case{{4000, 3000}, {2048, 1536}}, Case{{5000, 5000}, {2048, 2048}},
                        Case{{300, 200}, {300, 200}}, Case{{2048, 100}, {2048, 100}},
                        Case{{4096, 1025}, {2048, 513}}}) {  // 512.5 rounds up
    SCOPED_TRACE(
        QStringLiteral("%1x%2").arg(c.intrinsic.width()).arg(c.intrinsic.height()).toStdString());
    EXPECT_EQ(AvatarSpec::decodeSizeFor(c.intrinsic), c.decoded);
    EXPECT_EQ(
        run(AvatarSpec::decodeSource(pictureOf(c.intrinsic.width(), c.intrinsic.height()))).size(),
        c.decoded);
  }
  EXPECT_THROW(run(AvatarSpec::decodeSource(QByteArray("not a picture"))), std::runtime_error);
}

TEST(AvatarSpec, RendersTheCropAsA1024JpegWithFullColourResolution) {
  // Left half red, right half blue: the crop decides which colour the avatar shows.
  QImage source(512, 512, QImage::Format_RGB32);
  source.fill(Qt::blue);
  QPainter(&source).fillRect(0, 0, 256, 512, Qt::red);
  const QByteArray jpeg = run(AvatarSpec::render(source, QRectF(0, 128, 256, 256)));

  const Frame frame = frameOf(jpeg);
  EXPECT_EQ(frame.width, 1024);
  EXPECT_EQ(frame.height, 1024);
  EXPECT_EQ(frame.sampling, (QList<int>{0x11, 0x11, 0x11}));  // 4:4:4

  const QImage decoded = QImage::fromData(jpeg, "JPEG");
  ASSERT_EQ(decoded.size(), QSize(1024, 1024));
  const QColor centre = decoded.pixelColor(512, 512);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.blue(), 60);
}

TEST(AvatarSpec, EncoderRefusesShortPixelData) {
  EXPECT_THROW(AvatarSpec::encodeJpeg(QByteArray(10, '\0'), 4, 4, 85), std::invalid_argument);
}

}  // namespace
