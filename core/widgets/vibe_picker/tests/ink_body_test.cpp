// The bar's body wave and its marbled ink.

#include "core/widgets/vibe_picker/ink_body_wave.h"
#include "core/widgets/vibe_picker/marbled_ink.h"
#include "core/widgets/vibe_picker/tests/ink_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace lyrette;
using lyrette::testing::InkFrames;

namespace {

// The point nearest to x along the bar.
int pointAt(double x) {
  return static_cast<int>(std::lround(x * (InkBodyWave::kPoints - 1)));
}

// Seconds until the point first leaves its start value, run frame by frame.
double firstMove(InkBodyWave& body, InkFrames& frames, int point) {
  const double from = body.valueAt(point);
  for (int i = 0; i < 120; ++i) {
    if (body.valueAt(point) != from) return i * InkFrames::kFrame;
    frames.run(body, InkFrames::kFrame);
  }
  return -1;
}

}  // namespace

TEST(InkBodyWave, LyingDownStartsAtTheFarEndAndReachesTheStopLast) {
  InkBodyWave body(false);
  InkFrames frames;
  const double stop = 4.5 / 6;
  body.setLying(false, true, stop);
  InkBodyWave probe(false);
  InkFrames probeFrames;
  probe.setLying(false, true, stop);
  const double farEnd = firstMove(body, frames, 0);
  const double atStop = firstMove(probe, probeFrames, pointAt(stop));
  EXPECT_LE(farEnd, InkFrames::kFrame * 2.5) << "the ticker's first frame has no time";
  EXPECT_NEAR(atStop, 0.3, 2 * InkFrames::kFrame);
  frames.run(body, 2);
  EXPECT_FALSE(body.ticking());
  EXPECT_EQ(body.mean(), 1);
}

TEST(InkBodyWave, StandingUpStartsAtTheStopAndReachesTheFarEndLast) {
  const double stop = 4.5 / 6;
  InkBodyWave atStop(true);
  InkFrames a;
  atStop.setLying(false, false, stop);
  InkBodyWave farEnd(true);
  InkFrames b;
  farEnd.setLying(false, false, stop);
  EXPECT_LE(firstMove(atStop, a, pointAt(stop)), InkFrames::kFrame * 2.5);
  EXPECT_NEAR(firstMove(farEnd, b, 0), 0.3, 2 * InkFrames::kFrame);
}

TEST(InkBodyWave, ACourseChangeMidWaveContinuesFromWhereEveryPointIs) {
  InkBodyWave body(false);
  InkBodyWave twin(false);
  InkFrames frames;
  InkFrames twinFrames;
  body.setLying(false, true, 0.25);
  twin.setLying(false, true, 0.25);
  frames.run(body, 0.2);
  twinFrames.run(twin, 0.2);
  std::array<double, InkBodyWave::kPoints> before{};
  for (int i = 0; i < InkBodyWave::kPoints; ++i) before[i] = body.valueAt(i);
  body.setLying(false, false, 0.25);
  // The running ticker's next frame, one millisecond on: every point has moved by no more
  // than its speed allows.
  body.frame(frames.bodyElapsed() + 0.001);
  twin.frame(twinFrames.bodyElapsed() + 0.001);
  double jump = 0;
  for (int i = 0; i < InkBodyWave::kPoints; ++i) {
    jump = std::max(jump, std::abs(body.valueAt(i) - before[i]));
  }
  EXPECT_LT(jump, 0.01) << "no point jumps";
  // And none waits: the far end, which would start 0.3 s late on a fresh wave, turns now.
  frames.run(body, 0.1);
  twinFrames.run(twin, 0.1);
  const int farEnd = InkBodyWave::kPoints - 1;
  EXPECT_LT(body.valueAt(farEnd), twin.valueAt(farEnd) - 0.05);
  frames.run(body, 2);
  EXPECT_EQ(body.mean(), 0);
}

TEST(InkBodyWave, ReducedMotionJumpsWithoutFramesOrMarbling) {
  InkBodyWave body(false);
  int changes = 0;
  body.onChanged = [&] { ++changes; };
  body.setLying(true, true, 0.5);
  EXPECT_EQ(body.mean(), 1);
  EXPECT_FALSE(body.ticking());
  EXPECT_EQ(changes, 1);
  body.follow(true, 300);
  EXPECT_TRUE(body.marbling().idle());
  EXPECT_FALSE(body.ticking());
}

TEST(InkBodyWave, AtInterpolatesAndClamps) {
  InkBodyWave body(false);
  InkFrames frames;
  body.setLying(false, true, 0);
  frames.run(body, 0.15);
  const int last = InkBodyWave::kPoints - 1;
  EXPECT_EQ(body.at(1), body.valueAt(last));
  EXPECT_EQ(body.at(7), body.valueAt(last));
  EXPECT_EQ(body.at(-1), body.valueAt(0));
  const double between = (body.valueAt(64) + body.valueAt(65)) / 2;
  EXPECT_NEAR(body.at(64.5 / last), between, 1e-12);
}

TEST(MarbledInk, TablesOfColoursAndIndices) {
  EXPECT_EQ(MarbledInk::indices().size(), 990u);
  EXPECT_EQ(*std::max_element(MarbledInk::indices().begin(), MarbledInk::indices().end()), 351);
  const auto& colors = MarbledInk::colors();
  EXPECT_EQ(colors[0], 0xFF393C54u);
  EXPECT_EQ(colors[8], 0xFFF6972Fu);
  EXPECT_EQ(colors[11], 0xFFA84442u);
  // Seam 2 runs from tenderness to joy.
  EXPECT_EQ(colors[12 + 4], 0xFFFEC0A7u);
  EXPECT_EQ(colors[12 + 5], 0xFFFDCE3Fu);
  EXPECT_EQ(colors[MarbledInk::kPerRow * 15 + 3], 0xFFF0EABAu);
}

TEST(MarbledInk, APressWithoutMotionMovesNoSeam) {
  MarbledInk ink;
  const QRectF pill(254, -2, 92, 52);
  ink.place(pill, 600);
  ink.pressed = true;
  ink.stir();
  for (int i = 0; i < 120; ++i) ink.tick(1.0 / 60);
  EXPECT_GE(ink.energy(), 0.35);
  EXPECT_FALSE(ink.idle());
  for (int s = 0; s < MarbledInk::kSeams; ++s) {
    for (int j = 0; j < MarbledInk::kRows; ++j) EXPECT_EQ(ink.seamX(s, j), (s + 1) * 100.0);
  }
  // Only the mesh wobbles and softens the seams near the pill.
  const auto& mesh = ink.mesh(600, 24, 52);
  const int seam2 = MarbledInk::kPerRow * 7 + 12 + 2 * 2;
  EXPECT_GT(mesh[2 * (seam2 + 1)] - mesh[2 * seam2], 2.0) << "a soft gradient under the pill";
  // Far from the pill a seam stays hard and in place.
  EXPECT_EQ(mesh[2 * (MarbledInk::kPerRow * 7 + 12)], 100);
  EXPECT_EQ(mesh[2 * (MarbledInk::kPerRow * 7 + 13)], 100);
  ink.pressed = false;
  for (int i = 0; i < 600 && !ink.idle(); ++i) ink.tick(1.0 / 60);
  EXPECT_TRUE(ink.idle());
}

TEST(MarbledInk, AFastCarryDragsSeamsButNoneCrossesItsNeighbour) {
  MarbledInk ink;
  ink.place(QRectF(4, -2, 92, 52), 600);
  ink.stir();
  double t = 0;
  bool dragged = false;
  for (int i = 0; i <= 12; ++i) {
    const double x = 50 + i * 500.0 / 12;
    ink.place(QRectF(x - 46, -2, 92, 52), 600);
    ink.carried(x, t);
    ink.tick(1.0 / 60);
    t += 1.0 / 60;
    for (int j = 0; j < MarbledInk::kRows; ++j) {
      for (int s = 0; s + 1 < MarbledInk::kSeams; ++s) {
        ASSERT_LE(ink.seamX(s, j), ink.seamX(s + 1, j)) << "seam " << s << " row " << j;
      }
      for (int s = 0; s < MarbledInk::kSeams; ++s) {
        dragged = dragged || std::abs(ink.seamX(s, j) - (s + 1) * 100.0) > 5;
      }
    }
    // No band of the mesh ever has a negative width.
    const auto& mesh = ink.mesh(600, 24, 52);
    for (int j = 0; j < MarbledInk::kRows; ++j) {
      for (int k = 0; k < 6; ++k) {
        const int v = MarbledInk::kPerRow * j + 2 * k;
        ASSERT_GE(mesh[2 * (v + 1)], mesh[2 * v]) << "band " << k << " row " << j;
      }
    }
  }
  EXPECT_GT(ink.energy(), 0.5);
  EXPECT_TRUE(dragged);
  // A resized bar puts every seam back at once.
  ink.place(QRectF(0, -2, 92, 52), 480);
  EXPECT_TRUE(ink.idle());
  for (int s = 0; s < MarbledInk::kSeams; ++s) {
    for (int j = 0; j < MarbledInk::kRows; ++j) EXPECT_EQ(ink.seamX(s, j), (s + 1) * 80.0);
  }
}
