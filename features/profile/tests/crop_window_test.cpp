#include "features/profile/data/crop_window.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

TEST(CropWindowTest, CircleOfTheArea) {
  struct Case {
    QSizeF area;
    std::optional<double> diameter;
  };
  for (const Case& c : {Case{{1000, 1000}, 400.0}, Case{{300, 400}, 236.0}, Case{{500, 300}, 204.0},
                        Case{{50, 50}, std::nullopt}, Case{{64, 500}, std::nullopt}}) {
    const auto window = CropWindow::of(c.area, {3000, 2000});
    EXPECT_EQ(window ? std::optional<double>(window->diameter) : std::nullopt, c.diameter)
        << c.area.width() << "x" << c.area.height();
  }
  EXPECT_FALSE(CropWindow::of({1000, 1000}, {0, 0}));
}

TEST(CropWindowTest, APhotoInA400Circle) {
  const CropWindow window = *CropWindow::of({1000, 1000}, {3000, 2000});
  EXPECT_DOUBLE_EQ(window.cover(), 0.2);
  EXPECT_DOUBLE_EQ(window.maxZoom(), 7.8125);
  EXPECT_EQ(window.crop({0, 0}, 1), QRectF(500, 0, 2000, 2000));
  // At the largest zoom the circle spans 256 image pixels.
  EXPECT_NEAR(window.crop({0, 0}, window.maxZoom()).width(), 256, 1e-9);
  EXPECT_DOUBLE_EQ(window.clampZoom(20), 7.8125);
  EXPECT_DOUBLE_EQ(window.clampZoom(0.5), 1);
}

TEST(CropWindowTest, OffsetsStopWhereTheEdgeMeetsTheCircle) {
  const CropWindow window = *CropWindow::of({1000, 1000}, {3000, 2000});
  // At zoom 1 the image is 600 × 400 over a 400 circle: 100 of room sideways, none vertically.
  EXPECT_EQ(window.clampOffset({500, 50}, 1), QPointF(100, 0));
  EXPECT_EQ(window.clampOffset({-500, -50}, 1), QPointF(-100, 0));
  EXPECT_EQ(window.crop({100, 0}, 1), QRectF(0, 0, 2000, 2000));
  EXPECT_EQ(window.crop({-100, 0}, 1), QRectF(1000, 0, 2000, 2000));
  // A small picture can be neither zoomed nor moved.
  const CropWindow small = *CropWindow::of({1000, 1000}, {200, 200});
  EXPECT_DOUBLE_EQ(small.maxZoom(), 1);
  EXPECT_EQ(small.clampOffset({30, -30}, 1), QPointF(0, 0));
}

TEST(CropWindowTest, ZoomAboutKeepsThePointUnderThePointer) {
  const CropWindow window = *CropWindow::of({1000, 1000}, {3000, 2000});
  const QPointF focal(50, -40);
  const QPointF o0(20, 0);
  const double z0 = 2, z1 = 3;
  const QPointF before = (focal - o0) / (z0 * window.cover());
  const QPointF o1 = window.zoomAbout(focal, focal, o0, z0, z1);
  const QPointF after = (focal - o1) / (z1 * window.cover());
  EXPECT_NEAR(before.x(), after.x(), 1e-9);
  EXPECT_NEAR(before.y(), after.y(), 1e-9);
  // A drag (scale 1) moves the image with the pointer.
  EXPECT_EQ(window.zoomAbout({0, 0}, {30, 10}, {0, 0}, 2, 2), QPointF(30, 10));
  // Unless the offset has to be limited.
  EXPECT_EQ(window.zoomAbout({0, 0}, {1000, 0}, {0, 0}, 1, 1), QPointF(100, 0));
}

}  // namespace
