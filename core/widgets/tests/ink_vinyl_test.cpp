// The record and the sleeve in flat ink, read back from painted images.

#include "core/widgets/vinyl/ink_vinyl.h"
#include "core/app/theme/app_palette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

QImage painted(const std::function<void(QPainter&)>& draw) {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  draw(painter);
  return image;
}

TEST(InkDiscTest, ABlankLabelInPaperWithPrintThatReadsOnIt) {
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    const InkPen pen = InkPen::of(AppColorScheme::of(brightness));
    const QImage disc = painted([&](QPainter& p) { InkDisc::draw(p, pen, {100, 100}, 0); });
    // R = 50 about (50, 50): the label spans 25, its print runs at -0.23 R, the body shows
    // between the first two grooves.
    EXPECT_EQ(disc.pixelColor(50, 62).name(), pen.paper.name());
    const QString print = AppPalette::relativeLuminance(pen.paper) > 0.179 ? "#09090b" : "#fafafa";
    EXPECT_EQ(disc.pixelColor(45, 38).name(), print) << (brightness == Brightness::dark);
    EXPECT_EQ(disc.pixelColor(50 + 34, 50).name(), pen.vinyl.name());
    EXPECT_EQ(disc.pixelColor(50, 50).name(), pen.paper.name());  // the spindle hole
    EXPECT_EQ(disc.pixelColor(2, 2).alpha(), 0);                  // round, in its square
  }
  // Light: black print on a white label, dark: light print on a dark one.
  EXPECT_GT(AppPalette::relativeLuminance(InkPen::of(AppColorScheme::of(Brightness::light)).paper),
            0.179);
  EXPECT_LT(AppPalette::relativeLuminance(InkPen::of(AppColorScheme::of(Brightness::dark)).paper),
            0.179);
}

TEST(InkSleeveTest, ARoundedSquareWithAnOpenWindow) {
  const AppColorScheme scheme = AppColorScheme::of(Brightness::dark);
  const InkPen pen = InkPen::of(scheme);
  const QImage sleeve = painted([&](QPainter& p) {
    InkSleeve::draw(p, pen, scheme.surfaceContainerHigh, AlbumArtSize::row, {100, 100});
  });
  EXPECT_EQ(sleeve.pixelColor(50, 50).alpha(), 0);  // the window, radius 38
  EXPECT_EQ(sleeve.pixelColor(50, 6).name(), scheme.surfaceContainerHigh.name());
  EXPECT_EQ(sleeve.pixelColor(1, 1).alpha(), 0);  // the rounded corner
  EXPECT_EQ(albumArtMetricsOf(AlbumArtSize::row).side, 56);
  EXPECT_EQ(albumArtMetricsOf(AlbumArtSize::row).radius, 16);
}

}  // namespace
