// The bar's silhouette and paint on a 600 × 48 box (the comfortable tap zone).

#include "core/widgets/vibe_picker/ink_track.h"
#include "core/widgets/vibe_picker/ink_body_wave.h"
#include "core/widgets/vibe_picker/ink_motion.h"
#include "core/widgets/vibe_picker/tests/ink_frames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lyrette;

namespace {

constexpr double kWidth = 600;
constexpr double kHeight = 48;

// The half-thickness of a plain stadium band of the given thickness across the bar.
double stadiumHalf(double x, double thickness) {
  const double r = thickness / 2;
  const double e = std::min(x, kWidth - x);
  if (e >= r) return r;
  return std::sqrt(std::max(r * r - (r - e) * (r - e), 0.0));
}

double halfAt(const InkOutline& outline, double x) {
  for (std::size_t i = 0; i < outline.xs.size(); ++i) {
    if (outline.xs[i] >= x) return outline.halves[i];
  }
  return outline.halves.back();
}

VibeInkMotion restingMotion(double x) {
  VibeInkMotion motion([](double v) { return v; }, [](double, bool) {}, [](double v) { return v; });
  motion.jumpTo(x);
  return motion;
}

}  // namespace

TEST(VibeSilhouette, JoinTable) {
  const QRectF pill(100, 0, 40, 20);  // r = 10
  struct Row {
    const char* name;
    double x, y, r, room, expected;
  };
  for (const Row& row : {
           Row{"no radius", 120, 15, 0, 50, 15},
           Row{"band as high as the pill", 120, -1, 10, 50, -1},
           Row{"out of reach", 200, 15, 10, 50, 15},
           Row{"flat middle of the pill", 120, 15, 10, 50, 0},
           Row{"on the pill's curved end", 105, 15, 10, 50, 10 - std::sqrt(75.0)},
       }) {
    EXPECT_NEAR(VibeSilhouette::joinAt(pill, row.x, row.y, row.r, row.room), row.expected, 1e-9)
        << row.name;
  }
  // Just beyond the pill's end the fillet lifts the band edge, less and less further out.
  const double near = VibeSilhouette::joinAt(pill, 99, 15, 10, 50);
  const double further = VibeSilhouette::joinAt(pill, 95, 15, 10, 50);
  EXPECT_LT(near, 15);
  EXPECT_LE(near, further);
}

TEST(VibeSilhouette, TheFilletIsNeverLargerThanThePill) {
  for (double room : {0.0, 2.0, 8.0, 40.0, 400.0}) {
    for (double y : {5.0, 15.0, 30.0}) {
      const double f = VibeSilhouette::fitFillet(y, 10, 10, room);
      EXPECT_GE(f, 0);
      EXPECT_LE(f, 10);
    }
  }
  EXPECT_EQ(VibeSilhouette::fitFillet(-20, 10, 10, 5), 10) << "band above the cap centre";
}

TEST(VibeInkTrack, TheFlushMeetsTheEndsAndPullsBackAPillPastThem) {
  const QSizeF bar(kWidth, kHeight);
  struct Case {
    const char* name;
    QRectF pill;
    QRectF flushed;
  };
  const Case cases[] = {
      {"resting on the first stop", QRectF(4, 4, 96, 40), QRectF(0, 4, 100, 40)},
      {"resting on the last stop", QRectF(500, 4, 96, 40), QRectF(500, 4, 100, 40)},
      {"far from both ends", QRectF(250, 4, 96, 40), QRectF(250, 4, 96, 40)},
      {"past the left end", QRectF(-10, 4, 96, 40), QRectF(0, 4, 86, 40)},
      {"past the right end", QRectF(510, 4, 96, 40), QRectF(510, 4, 90, 40)},
      {"past both ends", QRectF(-5, 4, 610, 40), QRectF(0, 4, 600, 40)},
  };
  for (const Case& c : cases) {
    const QRectF flushed = VibeInkTrack::flush(c.pill, bar);
    EXPECT_NEAR(flushed.left(), c.flushed.left(), 1e-9) << c.name;
    EXPECT_NEAR(flushed.right(), c.flushed.right(), 1e-9) << c.name;
    EXPECT_EQ(flushed.top(), c.pill.top()) << c.name;
    EXPECT_EQ(flushed.height(), c.pill.height()) << c.name;
  }
}

TEST(VibeInkTrack, AZeroSizedBarPaintsNothing) {
  InkBodyWave body(false);
  VibeInkTrack track(body, kHeight, Qt::gray);
  for (QSizeF size : {QSizeF(0, 48), QSizeF(600, 0), QSizeF(-1, 10)}) {
    const InkTrackFrame frame = track.paint(size, QRectF(0, 0, 10, 10));
    EXPECT_TRUE(frame.bands.empty());
    EXPECT_TRUE(frame.clip().isEmpty());
    EXPECT_EQ(frame.outlineWidth, 0);
  }
}

TEST(VibeInkTrack, AStandingBarOnTheFirstStopIsThePlainStadium) {
  InkBodyWave body(false);
  VibeInkTrack track(body, kHeight, Qt::gray);
  const VibeInkMotion motion = restingMotion(50);
  const QRectF pill = VibeInkPainter::rectIn(motion, {kWidth, kHeight}, 6, false);
  // The resting pill 4 px from the end is stretched to meet it.
  EXPECT_EQ(pill, QRectF(0, 4, 96, 40));
  const InkOutline outline = track.outline(pill, kWidth, kHeight / 2);
  double worst = 0;
  for (std::size_t i = 0; i < outline.xs.size(); ++i) {
    worst = std::max(worst, std::abs(outline.halves[i] - stadiumHalf(outline.xs[i], 40)));
  }
  EXPECT_LT(worst, 1e-9);
  const InkTrackFrame frame = track.paint({kWidth, kHeight}, pill);
  EXPECT_EQ(frame.bands.size(), 6u);
  EXPECT_EQ(frame.bands[1], QRectF(QPointF(100, -48), QPointF(201, 96)));
  EXPECT_EQ(frame.outlineWidth, 1) << "a standing bar has a 1 px outline";
  EXPECT_FALSE(frame.mesh);
}

TEST(VibeInkTrack, ALiftedPillRisesSixPixelsWithSmoothFillets) {
  InkBodyWave body(false);
  VibeInkTrack track(body, kHeight, Qt::gray);
  const QRectF pill(254, -2, 92, 52);
  const InkOutline outline = track.outline(pill, kWidth, kHeight / 2);
  EXPECT_DOUBLE_EQ(halfAt(outline, 300), 26);
  EXPECT_DOUBLE_EQ(halfAt(outline, 150), 20);
  // From the band up to the pill's top the edge only rises: no notch where they join.
  for (std::size_t i = 1; i < outline.xs.size() && outline.xs[i] <= 300; ++i) {
    if (outline.xs[i] < 150) continue;
    EXPECT_GE(outline.halves[i], outline.halves[i - 1]) << "at " << outline.xs[i];
  }
  // Where the pill's end meets the band the fillet sits above the band.
  EXPECT_GT(halfAt(outline, 260), 20);
  EXPECT_LT(halfAt(outline, 260), 26);
}

TEST(VibeInkTrack, ALyingBarMeetsThePillThroughFilletsOutsideTheCaps) {
  InkBodyWave body(true);
  VibeInkTrack track(body, kHeight, Qt::gray);
  const QRectF pill(454, 4, 92, 40);  // resting on stop 4
  const InkOutline outline = track.outline(pill, kWidth, kHeight / 2);
  EXPECT_DOUBLE_EQ(halfAt(outline, 100), 4) << "an 8 px line";
  EXPECT_DOUBLE_EQ(halfAt(outline, 500), 20);
  EXPECT_GT(halfAt(outline, 452), 4);
  // The end caps (radius 4) keep their round shape.
  for (double x : {0.0, 1.0, 2.0, 3.0}) EXPECT_NEAR(halfAt(outline, x), stadiumHalf(x, 8), 1e-9);
  const InkTrackFrame frame = track.paint({kWidth, kHeight}, pill);
  EXPECT_EQ(frame.outlineWidth, 0) << "a lying bar has no outline";
  EXPECT_TRUE(frame.outline.isEmpty());
  EXPECT_TRUE(frame.mesh);
}

TEST(VibeInkTrack, ReducedMotionKeepsTheRestSizeWhileLifted) {
  VibeInkMotion motion([](double v) { return v; }, [](double, bool) {}, [](double v) { return v; });
  motion.jumpTo(250);
  motion.down(250);
  lyrette::testing::InkFrames frames;
  frames.run(motion, 0.3);
  ASSERT_GT(motion.liftHeight, 0.5);
  const QRectF lifted = VibeInkPainter::rectIn(motion, {kWidth, kHeight}, 6, false);
  const QRectF still = VibeInkPainter::rectIn(motion, {kWidth, kHeight}, 6, true);
  EXPECT_GT(lifted.height(), 40);
  EXPECT_EQ(still, QRectF(204, 4, 92, 40));
}
