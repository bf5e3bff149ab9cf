// The record and the sleeve in flat ink, read back from painted images.

#include "core/widgets/vinyl/ink_vinyl.h"
#include "core/app/theme/app_palette.h"

#include "core/widgets/clock_tween.h"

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

TEST(InkDiscTest, ThePrintIsDarkOnLightLabelsAndLightOnDarkOnes) {
  const QColor dark(0x09, 0x09, 0x0B);
  const QColor light(0xFA, 0xFA, 0xFA);
  const std::pair<QColor, QColor> cases[] = {
      {QColor(0x39, 0x3C, 0x54), light},  // sadness
      {QColor(0xF0, 0xEA, 0xBA), dark},   // peacefulness
      {QColor(0xFE, 0xC0, 0xA7), dark},   // tenderness
      {QColor(0xFD, 0xCE, 0x3F), dark},   // joy
      {QColor(0xF6, 0x97, 0x2F), dark},   // power
      {QColor(0xA8, 0x44, 0x42), light},  // tension
      // Luminance 0.179 is still dark; just above it is light.
      {QColor(0x75, 0x75, 0x75), light},
      {QColor(0x76, 0x76, 0x76), dark},
  };
  for (const auto& [label, print] : cases)
    EXPECT_EQ(labelMarksOn(label), print) << label.name().toStdString();
}

TEST(InkDiscTest, TheNewLabelColourSpreadsFromTheCentre) {
  const InkPen pen = InkPen::of(AppColorScheme::of(Brightness::dark));
  const QColor joy(0xFD, 0xCE, 0x3F);
  const QColor sadness(0x39, 0x3C, 0x54);
  // Halfway: the new colour fills a quarter of R about the centre, the old one the rest of
  // the label; the print already follows the new colour.
  const QImage disc = painted([&](QPainter& p) {
    InkDisc::draw(p, pen, {100, 100}, 0, DiscLabel{joy, sadness, 0.5});
  });
  EXPECT_EQ(disc.pixelColor(50, 58).name(), joy.name());
  EXPECT_EQ(disc.pixelColor(50, 70).name(), sadness.name());
  EXPECT_EQ(disc.pixelColor(45, 38).name(), labelMarksOn(joy).name());
}

TEST(LabelRevealTest, SpreadsOver300MsEasedOrAtOnceWithoutAnimations) {
  const QColor paper(Qt::white);
  const QColor joy(0xFD, 0xCE, 0x3F);
  const QColor power(0xF6, 0x97, 0x2F);
  LabelReveal reveal(paper);
  EXPECT_EQ(reveal.label(), (DiscLabel{paper, paper, 1}));
  EXPECT_FALSE(reveal.setColor(paper, false));  // the same colour: nothing happens

  EXPECT_TRUE(reveal.setColor(joy, false));
  EXPECT_EQ(reveal.label(), (DiscLabel{joy, paper, 0}));
  EXPECT_TRUE(reveal.advance(150'000));
  EXPECT_DOUBLE_EQ(reveal.label().progress, easeOutCubic(0.5));
  // A change halfway restarts from the centre, leaving the colour that was the target.
  EXPECT_TRUE(reveal.setColor(power, false));
  EXPECT_EQ(reveal.label(), (DiscLabel{power, joy, 0}));
  EXPECT_FALSE(reveal.advance(300'000));
  EXPECT_EQ(reveal.label(), (DiscLabel{power, joy, 1}));

  // Without animations the label swaps at once.
  EXPECT_FALSE(reveal.setColor(joy, true));
  EXPECT_FALSE(reveal.running());
  EXPECT_EQ(reveal.label(), (DiscLabel{joy, power, 1}));
}

TEST(SleevedRecordTest, ABlankDiscShowsThroughTheWindowOnly) {
  const AppColorScheme scheme = AppColorScheme::of(Brightness::light);
  const InkPen pen = InkPen::of(scheme);
  const QImage record = painted([&](QPainter& p) {
    SleevedRecord::draw(p, scheme, AlbumArtSize::hero, {100, 100});
  });
  // Disc of 96 (R 48) about (50, 50): the blank label and the spindle through the window of
  // radius 38; the sleeve everywhere else, corners open.
  EXPECT_EQ(record.pixelColor(50, 62).name(), pen.paper.name());
  EXPECT_EQ(record.pixelColor(50 + 33, 50).name(), pen.vinyl.name());
  EXPECT_EQ(record.pixelColor(50 + 44, 50).name(), InkSleeve::sleeveColorOf(scheme).name());
  EXPECT_EQ(record.pixelColor(1, 1).alpha(), 0);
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
  const std::pair<AlbumArtSize, AlbumArtMetrics> sizes[] = {
      {AlbumArtSize::inline_, {24, 8}},
      {AlbumArtSize::compact, {40, 12}},
      {AlbumArtSize::row, {56, 16}},
      {AlbumArtSize::hero, {80, 16}},
  };
  for (const auto& [size, metrics] : sizes) {
    EXPECT_EQ(albumArtMetricsOf(size).side, metrics.side);
    EXPECT_EQ(albumArtMetricsOf(size).radius, metrics.radius);
  }
}

}  // namespace
