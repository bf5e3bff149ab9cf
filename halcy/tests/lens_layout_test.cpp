// Geometry of the segmented control and the tab bar, the pressed-title dim and label widths.

#include "halcy/lens/lens_appearances.h"
#include "halcy/lens/lens_label_widths.h"
#include "halcy/lens/lens_surfaces.h"
#include "halcy/lens/segmented_layout.h"
#include "halcy/lens/tab_bar_layout.h"

#include <gtest/gtest.h>

using namespace halcy;

TEST(HalcySegmentedLayout, EqualSegments) {
  const std::vector<HalcyLensSlot> slots = HalcySegmentedLayout::slots(300, 3);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0], (HalcyLensSlot{50, 96}));
  EXPECT_EQ(slots[1], (HalcyLensSlot{150, 96}));
  EXPECT_EQ(slots[2], (HalcyLensSlot{250, 96}));
  EXPECT_EQ(HalcySegmentedLayout::lensRestHeight(32), 28);
  EXPECT_TRUE(HalcySegmentedLayout::slots(300, 0).empty());

  const std::vector<QRectF> content = HalcySegmentedLayout::contentSlots(300, 32, 3, false);
  EXPECT_EQ(content[0], QRectF(0, 0, 100, 32));
  EXPECT_EQ(content[2], QRectF(200, 0, 100, 32));
  // Right to left the first segment is on the right.
  EXPECT_EQ(HalcySegmentedLayout::contentSlots(300, 32, 3, true)[0], QRectF(200, 0, 100, 32));
}

TEST(HalcySegmentedLayout, WidthWhenNothingBoundsIt) {
  // Titles of 20, 60 and 14 px: 38.3 + 78.3 + 32.3.
  EXPECT_NEAR(HalcySegmentedLayout::width(std::nullopt, {20, 60, 14}, 32), 148.9, 1e-9);
  EXPECT_NEAR(
      HalcySegmentedLayout::width(std::numeric_limits<double>::infinity(), {20, 60, 14}, 32), 148.9,
      1e-9);
  // A short title still gets a segment as wide as the control is high.
  EXPECT_EQ(HalcySegmentedLayout::width(std::nullopt, {5}, 32), 32);
  EXPECT_EQ(HalcySegmentedLayout::width(300.0, {20, 60, 14}, 32), 300);
}

TEST(HalcySegmentedLayout, PreviewWithin70Pixels) {
  HalcyLensMotion lens(0, HalcySegmentedLayout::slots(300, 3), HalcyLensTuning::segmented(), 60,
                       28);
  const QSizeF size(300, 32);
  struct Case {
    QPointF at;
    bool mirrored;
    std::optional<int> preview;
  };
  const Case cases[] = {
      {{150, 16}, false, 1},
      {{-70, 16}, false, 0},
      {{-70.5, 16}, false, std::nullopt},
      {{369.9, 16}, false, 2},
      {{370, 16}, false, std::nullopt},
      {{150, 102}, false, std::nullopt},
      {{50, 16}, true, 2},
      {{290, -70}, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HalcySegmentedLayout::preview(lens, c.at, size, c.mirrored), c.preview)
        << c.at.x() << "," << c.at.y() << (c.mirrored ? " rtl" : "");
  }
  lens.setSelectable([](int index) { return index < 2; });
  EXPECT_EQ(HalcySegmentedLayout::preview(lens, {250, 16}, size, false), std::nullopt);
}

TEST(HalcySegmentedLayout, ArrowSteps) {
  struct Case {
    int direction;
    bool mirrored;
    std::optional<int> shown;
    std::optional<int> chosen;
  };
  const Case cases[] = {
      {+1, false, 0, 1},
      {+1, false, 2, std::nullopt},  // no wrap-around
      {-1, false, 0, std::nullopt},
      {+1, true, 1, 0},  // right to left, the right arrow goes towards the first segment
      {-1, true, 1, 2},
      {+1, false, std::nullopt, 0},  // nothing shown: forward to the first
      {-1, false, std::nullopt, 2},  // backward to the last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HalcySegmentedLayout::step(c.direction, c.mirrored, c.shown, 3), c.chosen)
        << c.direction << (c.mirrored ? " rtl" : "") << " from " << c.shown.value_or(-1);
  }
}

TEST(HalcySegmentHighlightMotion, DimsThePressedTitleAndComesBack) {
  EXPECT_NEAR(halcyEase(0.5), 0.8024, 1e-4);  // the standard ease at half time
  EXPECT_EQ(halcyEase(1), 1);
  HalcySegmentHighlightMotion dim;
  EXPECT_TRUE(dim.isSettled(0));
  dim.press(1, 1.0);
  EXPECT_EQ(dim.opacity(1, 1.0), 1);
  EXPECT_EQ(dim.opacity(0, 1.2), 1);  // other titles stay
  const double half = dim.opacity(1, 1.235);
  EXPECT_LT(half, 0.6);  // the ease front-loads the change
  EXPECT_GT(half, 0.2);
  EXPECT_DOUBLE_EQ(dim.opacity(1, 1.47), 0.2);
  EXPECT_FALSE(dim.isSettled(2));

  dim.release(1.3);
  const double from = dim.value(1.3);
  EXPECT_LT(from, 0.3);
  EXPECT_GT(dim.value(1.4), from);
  EXPECT_DOUBLE_EQ(dim.value(1.5), 1);
  dim.advance(1.49);
  EXPECT_EQ(dim.pressedIndex(), 1);
  dim.advance(1.5);
  EXPECT_FALSE(dim.pressedIndex());
  EXPECT_TRUE(dim.isSettled(1.5));

  // Pressed again while it comes back, the same title continues from where it is.
  dim.press(2, 2.0);
  dim.release(2.3);
  const double showing = dim.value(2.35);
  dim.press(2, 2.35);
  EXPECT_DOUBLE_EQ(dim.value(2.35), showing);
}

TEST(HalcyTabBarMetrics, GeometryTable) {
  struct Case {
    int count;
    double widest;
    HalcyTabBarGeometry geometry;
  };
  const Case cases[] = {
      {3, 40, {94, 86, 274}}, {3, 80, {112, 104, 328}}, {4, 30, {98, 86, 360}},
      {5, 30, {77, 68, 356}}, {0, 0, {94, 86, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HalcyTabBarMetrics::geometry(c.count, c.widest), c.geometry)
        << c.count << " tabs, widest " << c.widest;
  }
  const HalcyTabBarGeometry three = HalcyTabBarMetrics::geometry(3, 40);
  const std::vector<HalcyLensSlot> slots = HalcyTabBarMetrics::slots(three, 3);
  EXPECT_EQ(slots[0], (HalcyLensSlot{51, 94}));
  EXPECT_EQ(slots[1], (HalcyLensSlot{137, 94}));
  EXPECT_EQ(slots[2], (HalcyLensSlot{223, 94}));
  EXPECT_EQ(HalcyTabBarMetrics::slotRects(three, 3)[1], QRectF(94, 0, 86, 62));
  EXPECT_EQ(HalcyTabBarMetrics::chromeSize(three), QSizeF(274, 62));
}

TEST(HalcyTabBarMetrics, IndexClampsAndNoItemsIsAnEmptyBox) {
  EXPECT_EQ(HalcyTabBarMetrics::shownIndex(7, 3), 2);
  EXPECT_EQ(HalcyTabBarMetrics::shownIndex(-2, 3), 0);
  EXPECT_EQ(HalcyTabBarMetrics::shownIndex(0, 0), -1);
  EXPECT_EQ(HalcyTabBarMetrics::size(HalcyTabBarMetrics::geometry(0, 0), 0), QSizeF(0, 62));
  EXPECT_EQ(HalcyTabBarMetrics::size(HalcyTabBarMetrics::geometry(3, 40), 3), QSizeF(274, 62));

  // A lens made for index 7 of three tabs shows the last.
  const HalcyTabBarGeometry three = HalcyTabBarMetrics::geometry(3, 40);
  HalcyLensMotion lens(7, HalcyTabBarMetrics::slots(three, 3), HalcyLensTuning::tabBar(), 60,
                       HalcyTabBarMetrics::kLensRestHeight, HalcyTabBarMetrics::chromeSize(three));
  EXPECT_EQ(lens.selectedIndex(), 2);
  EXPECT_EQ(lens.center(), 223);
}

TEST(HalcyTabBarMetrics, ArrowStepsAndTrackPositions) {
  EXPECT_EQ(HalcyTabBarMetrics::step(0, +1, false, 3), 1);
  EXPECT_EQ(HalcyTabBarMetrics::step(2, +1, false, 3), std::nullopt);
  EXPECT_EQ(HalcyTabBarMetrics::step(0, +1, true, 3), std::nullopt);
  EXPECT_EQ(HalcyTabBarMetrics::step(0, -1, true, 3), 1);
  EXPECT_EQ(halcyTrackPosition(51, 274, true), 223);
  EXPECT_EQ(halcyTrackPosition(51, 274, false), 51);
}

TEST(HalcyTabBarMetrics, TheLensCutInContentCoordinates) {
  const HalcyTabBarGeometry three = HalcyTabBarMetrics::geometry(3, 40);
  HalcyLensMotion lens(1, HalcyTabBarMetrics::slots(three, 3), HalcyLensTuning::tabBar(), 60,
                       HalcyTabBarMetrics::kLensRestHeight, HalcyTabBarMetrics::chromeSize(three));
  // The content is the bar less its 8 px margins; the cut moves 8 px left with it.
  const HalcyRoundedRect cut = HalcyTabBarMetrics::lensCut(lens, QSizeF(258, 62), false);
  EXPECT_EQ(cut.outerRect(), QRectF(137 - 47 - 8, 4, 94, 54));
  EXPECT_EQ(cut.topLeft.x, 27);
}

TEST(HalcyTabBarMetrics, RowsApartOnlyWhileTheChromeRests) {
  const HalcyFlexValues rest{};
  const HalcyFlexValues squeezed{0, 0, 1.02, 0.98};
  EXPECT_TRUE(HalcyTabBarMetrics::rowsApart(rest, false, 0.005));
  EXPECT_FALSE(HalcyTabBarMetrics::rowsApart(rest, false, 0.3));
  EXPECT_TRUE(HalcyTabBarMetrics::rowsApart(rest, true, 0.3));
  EXPECT_FALSE(HalcyTabBarMetrics::rowsApart(squeezed, true, 0));
}

TEST(HalcyTabBarMetrics, TouchGlowAndTextScale) {
  HalcyTouchGlowMotion glow = HalcyTabBarMetrics::touchGlow();
  EXPECT_EQ(glow.size(), 93);
  EXPECT_EQ(glow.riseDelay(), 0.042);
  EXPECT_EQ(halcyClampedTextScale(1.6, HalcyTabBarMetrics::kMaximumTextScale), 1.25);
  EXPECT_EQ(halcyClampedTextScale(1.1, HalcyTabBarMetrics::kMaximumTextScale), 1.1);
  EXPECT_EQ(halcyClampedTextScale(1.6, HalcySegmentedLayout::kMaximumTextScale), 1.4);
}

TEST(HalcyLabelWidths, MeasuresOnceUntilSomethingChanges) {
  int measured = 0;
  HalcyLabelWidths widths([&](const QString& text, const HalcyTextStyle& style, double scale) {
    ++measured;
    return text.size() * style.fontSize.value_or(0) * scale;
  });
  HalcyTextStyle plain;
  plain.fontSize = 10;
  HalcyTextStyle accent = plain;
  accent.fontSize = 12;
  const QStringList labels{QStringLiteral("Mail"), QStringLiteral("Library")};

  // The widest over the styles, per label.
  EXPECT_EQ(widths.of(labels, {plain, accent}, 1.0), (std::vector<double>{48, 84}));
  EXPECT_EQ(measured, 4);
  widths.of(labels, {plain, accent}, 1.0);
  EXPECT_EQ(measured, 4);
  widths.of(labels, {plain, accent}, 1.25);
  EXPECT_EQ(measured, 8);
  widths.of({QStringLiteral("Mail")}, {plain, accent}, 1.25);
  EXPECT_EQ(measured, 10);
  // A theme font changes the resolved styles.
  HalcyThemeData theme;
  theme.fontFamily = QStringLiteral("Serif");
  HalcyThemeContext context;
  context.theme = &theme;
  widths.of({QStringLiteral("Mail")}, {plain, accent}, 1.25, &context);
  EXPECT_EQ(measured, 12);
}

TEST(HalcyLabelWidths, RealTextGrowsWithTheScale) {
  HalcyTextStyle style;
  style.fontSize = 10;
  style.fontWeight = 500;
  const double plain = halcyLensLabelWidth(QStringLiteral("Library"), style, 1.0);
  const double scaled = halcyLensLabelWidth(QStringLiteral("Library"), style, 1.25);
  EXPECT_GT(plain, 10);
  EXPECT_GT(scaled, plain * 1.1);
  EXPECT_EQ(halcyLensLabelWidth(QString(), style, 1.0), 0);
}

TEST(HalcyLensAppearances, ResolveByBrightnessContrastAndTint) {
  HalcyThemeData theme;
  HalcyThemeContext context;
  context.theme = &theme;
  context.platformBrightness = HalcyBrightness::dark;
  auto segmented = HalcySegmentedControlAppearance::resolve(context);
  EXPECT_EQ(segmented->trackColor, QColor::fromRgba(0x3D767680));
  EXPECT_EQ(segmented->titleStyle.color, QColor(Qt::white));
  EXPECT_EQ(segmented->selectedTitleStyle.fontWeight, 500);
  context.highContrast = true;
  EXPECT_EQ(HalcySegmentedControlAppearance::resolve(context)->lensColor,
            QColor::fromRgba(0xFF7C7C80));
  // The tab bar has no high-contrast look.
  EXPECT_EQ(HalcyTabBarAppearance::resolve(context), HalcyTabBarAppearance::dark());

  // A tint becomes the tab bar's accent and leaves the segmented control alone.
  theme.tint = QColor(Qt::magenta);
  context.highContrast = false;
  const auto tinted = HalcyTabBarAppearance::resolve(context);
  EXPECT_EQ(tinted->accentColor, QColor(Qt::magenta));
  EXPECT_EQ(tinted->barColor, QColor::fromRgba(0xB81C1C1E));
  EXPECT_EQ(HalcyTabBarAppearance::resolve(context), tinted);  // the identical cached copy
  EXPECT_EQ(HalcySegmentedControlAppearance::resolve(context),
            HalcySegmentedControlAppearance::dark());

  // An override of the type wins, untinted.
  auto own = std::make_shared<HalcyTabBarAppearance>(*HalcyTabBarAppearance::light());
  own->barColor = Qt::red;
  theme.appearances.push_back(own);
  EXPECT_EQ(HalcyTabBarAppearance::resolve(context), own);
}

TEST(HalcyLensAppearances, WhatEqualityAndTheHashCover) {
  auto a =
      std::make_shared<HalcySegmentedControlAppearance>(*HalcySegmentedControlAppearance::light());
  auto b = std::make_shared<HalcySegmentedControlAppearance>(*a);
  b->reservedRatio = 0.7;  // in the hash only
  EXPECT_TRUE(a->equals(*b));
  EXPECT_NE(a->hash(), b->hash());
  b->reservedLength = 10;
  EXPECT_FALSE(a->equals(*b));
  EXPECT_FALSE(a->equals(*HalcySegmentedControlAppearance::lightHighContrast()));

  auto c = std::make_shared<HalcyTabBarAppearance>(*HalcyTabBarAppearance::light());
  auto d = std::make_shared<HalcyTabBarAppearance>(*c);
  d->reservedLength = 13;
  EXPECT_TRUE(c->equals(*d));
  EXPECT_NE(c->hash(), d->hash());
  EXPECT_FALSE(c->equals(*c->copyWith(Qt::green)));
  EXPECT_FALSE(c->equals(*a));
}

TEST(HalcyLensSurfaces, SegmentedTrackAndLens) {
  const auto& look = *HalcySegmentedControlAppearance::light();
  HalcyLensMotion lens(0, HalcySegmentedLayout::slots(300, 3), HalcyLensTuning::segmented(), 60,
                       28);
  std::vector<HalcyGlassSurface> surfaces =
      halcySegmentedSurfaces(look, HalcyBrightness::light, lens, {300, 32}, false, true, true);
  ASSERT_EQ(surfaces.size(), 2u);
  const HalcyGlassSurface& track = surfaces[0];
  EXPECT_EQ(track.kind, HalcyGlassKind::track);
  EXPECT_EQ(track.bounds(), QRectF(0, 0, 300, 32));
  EXPECT_EQ(track.shape.topLeft.x, 16);
  EXPECT_FALSE(track.glass);  // a plain fill
  EXPECT_EQ(track.color, look.trackColor);
  const HalcyGlassSurface& glass = surfaces[1];
  EXPECT_EQ(glass.kind, HalcyGlassKind::lens);
  EXPECT_EQ(glass.bounds(), QRectF(2, 2, 96, 28));
  EXPECT_TRUE(glass.glass);
  EXPECT_EQ(glass.color, look.lensColor);
  EXPECT_EQ(glass.optics, HalcyGlassOptics{});

  // Without a shown selection there is no lens; disabled, nothing is enabled.
  surfaces =
      halcySegmentedSurfaces(look, HalcyBrightness::light, lens, {300, 32}, false, false, false);
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_FALSE(surfaces[0].enabled);
}

TEST(HalcyLensSurfaces, TabBarCarriesTheGlowAndALiftedLens) {
  const auto& look = *HalcyTabBarAppearance::dark();
  const HalcyTabBarGeometry three = HalcyTabBarMetrics::geometry(3, 40);
  HalcyLensMotion lens(0, HalcyTabBarMetrics::slots(three, 3), HalcyLensTuning::tabBar(), 60,
                       HalcyTabBarMetrics::kLensRestHeight, HalcyTabBarMetrics::chromeSize(three));
  lens.advance(0.9);
  lens.pointerDown(1.0, 223, 31);
  lens.advance(1.1);
  const HalcyGlassGlow glow{0.04, {223, 31}, 52.8, 0.3};
  std::vector<HalcyGlassSurface> surfaces =
      halcyTabBarSurfaces(look, HalcyBrightness::dark, lens, three.barWidth, false, true, glow);
  ASSERT_EQ(surfaces.size(), 2u);
  EXPECT_EQ(surfaces[0].kind, HalcyGlassKind::bar);
  EXPECT_EQ(surfaces[0].bounds(), QRectF(0, 0, 274, 62));
  EXPECT_EQ(surfaces[0].shape.bottomLeft.y, 31);
  EXPECT_EQ(surfaces[0].glow, glow);
  const double lift = lens.lift();
  ASSERT_GT(lift, 0.1);
  ASSERT_LT(lift, 1);
  EXPECT_DOUBLE_EQ(surfaces[1].lift, lift);
  EXPECT_EQ(surfaces[1].color, halcyMixColor(look.lensColor, look.liftedLensColor, lift));
  EXPECT_EQ(surfaces[1].scaleX, lens.scaleX());
  EXPECT_FALSE(
      halcyTabBarSurfaces(look, HalcyBrightness::dark, lens, 16, false, false, std::nullopt)[0]
          .enabled);
}

TEST(HalcyLensSurfaces, ColourMix) {
  const QColor clear = QColor::fromRgba(0x00000000);
  const QColor white = QColor::fromRgba(0xFFFFFFFF);
  const QColor half = halcyMixColor(clear, white, 0.5);
  EXPECT_NEAR(half.alphaF(), 0.5, 1e-3);
  EXPECT_NEAR(half.redF(), 0.5, 1e-3);
  EXPECT_EQ(halcyMixColor(clear, white, 2), white);
  EXPECT_EQ(halcyMixColor(clear, white, -1), clear);
}
