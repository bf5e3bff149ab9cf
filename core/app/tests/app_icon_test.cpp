// The window icon: the pictures made from the app's SVG, compiled in at every size a window
// asks for.

#include "core/app/app_icon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ApplicationIconTest, EverySizeIsItsOwnPictureOfTheRecordAndTheLetter) {
  const QIcon icon = lyrette::applicationIcon();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side))) << side;
    const QImage picture = icon.pixmap(QSize(side, side)).toImage();
    ASSERT_EQ(picture.size(), QSize(side, side)) << side;
    // The rounded ground leaves the corner clear; the letter's paper lies below the middle.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << side;
    const QColor paper = picture.pixelColor(side / 2, side * 3 / 4);
    EXPECT_GT(paper.lightness(), 200) << side;
    // The record's joy label shows above the letter.
    if (side >= 32) {
      const QColor label = picture.pixelColor(side * 100 / 256, side * 120 / 256);
      EXPECT_GT(label.red(), 200) << side;
      EXPECT_LT(label.blue(), 120) << side;
    }
  }
}

}  // namespace
