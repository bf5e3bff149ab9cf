// The picker's choice rules and legend modes, driven through the strip on a 600 px bar.

#include "core/widgets/vibe_picker/vibe_picker_logic.h"
#include "core/widgets/vibe_picker/tests/ink_frames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lyrette;
using Device = InkAxisLogic::Device;

namespace {

// A picker whose owner adopts every report, as the composer does.
struct Owner {
  VibePickerLogic picker;
  std::vector<std::optional<Vibe>> reports;
  int taps = 0;
  lyrette::testing::InkFrames frames;

  explicit Owner(std::optional<Vibe> value) : picker(value) {
    picker.onChanged = [this](std::optional<Vibe> vibe) {
      reports.push_back(vibe);
      picker.setValue(vibe);
    };
    picker.lightImpact = [this] { ++taps; };
    picker.setTrack(48, Qt::gray);
    picker.axis().layout(600);
  }

  void press(double x) {
    picker.axis().down({1, {x, 24}, Qt::LeftButton, Device::mouse, {}, false});
  }
  void moveTo(double x) {
    picker.axis().move(1, {x, 24});
    frames.run(picker, 0.25);
  }
  void release() { picker.axis().up(1); }
};

}  // namespace

TEST(VibePicker, TapsChooseOrClear) {
  struct Row {
    const char* name;
    std::optional<Vibe> value;
    double at;
    double moveBy;
    std::optional<Vibe> reported;
  };
  for (const Row& row : {
           Row{"tap on another stop", Vibe::joy, 550, 0, Vibe::tension},
           Row{"tap on the current stop clears", Vibe::joy, 350, 0, std::nullopt},
           Row{"tap with nothing chosen", std::nullopt, 150, 0, Vibe::peacefulness},
           Row{"a 10 px move is still a tap: clears", Vibe::joy, 350, 10, std::nullopt},
           Row{"a 10 px move on another stop chooses it", Vibe::joy, 150, -10, Vibe::peacefulness},
       }) {
    Owner o(row.value);
    o.press(row.at);
    if (row.moveBy != 0) o.moveTo(row.at + row.moveBy);
    o.release();
    EXPECT_EQ(o.reports, std::vector<std::optional<Vibe>>{row.reported}) << row.name;
    EXPECT_EQ(o.taps, 1) << row.name << ": one light tap per report";
    EXPECT_EQ(o.picker.value(), row.reported) << row.name;
  }
}

TEST(VibePicker, ADragBackOntoTheCurrentStopReportsNothing) {
  Owner o(Vibe::joy);
  o.press(350);
  o.moveTo(420);
  EXPECT_EQ(o.picker.preview(), Vibe::power) << "the carried blob previews the stop";
  o.moveTo(352);
  EXPECT_EQ(o.picker.preview(), std::nullopt);
  o.release();
  EXPECT_TRUE(o.reports.empty());
  EXPECT_EQ(o.taps, 0);
  EXPECT_EQ(o.picker.value(), Vibe::joy);
}

TEST(VibePicker, ADragAcrossChoosesTheStopReachedOnlyAtTheRelease) {
  Owner o(Vibe::sadness);
  o.press(50);
  for (double x = 50; x <= 450; x += 25) o.moveTo(x);
  EXPECT_TRUE(o.reports.empty()) << "nothing is reported while carrying";
  EXPECT_EQ(o.picker.shown(), Vibe::power);
  o.release();
  EXPECT_EQ(o.reports, std::vector<std::optional<Vibe>>{Vibe::power});
  EXPECT_TRUE(o.frames.settle(o.picker));
  EXPECT_EQ(o.picker.axis().motion().position, 450);
}

// A touch drag from sad to happy under the frame times a loaded machine gives: a velocity taken
// over a short frame and applied over long ones flings seams beyond their own bands. However
// the frames fall, the ink comes to rest, every seam back home.
TEST(VibePicker, TheInkComesToRestAfterACarryUnderUnevenFrames) {
  struct Row {
    const char* name;
    // Frame lengths in seconds, repeated.
    std::vector<double> frames;
  };
  std::vector<double> hitch(10, 1.0 / 60);
  hitch.back() = 0.1;
  for (const Row& row : {
           Row{"steady", {1.0 / 60}},
           Row{"a hitch every tenth frame", hitch},
           Row{"short and long", {0.004, 0.03}},
           Row{"short and stalled", {0.004, 0.25}},
           Row{"stalled and short", {0.25, 0.004, 0.004}},
       }) {
    Owner o(std::nullopt);
    VibePickerLogic& picker = o.picker;
    double now = 0;
    std::size_t next = 0;
    std::optional<double> motionStart;
    std::optional<double> bodyStart;
    // One frame as the view runs it: each ticker from its own start, then a paint.
    const auto frame = [&] {
      now += row.frames[next++ % row.frames.size()];
      picker.build();
      const auto tick = [&](auto& model, std::optional<double>& start, auto advance) {
        if (!model.ticking()) return start.reset();
        if (!start) start = now;
        advance(model, now - *start);
        if (!model.ticking()) start.reset();
      };
      tick(picker.axis().motion(), motionStart, [](VibeInkMotion& m, double e) { m.tick(e); });
      tick(picker.body(), bodyStart, [](InkBodyWave& b, double e) { b.frame(e); });
      picker.paint({600, 48});
    };
    picker.axis().down({1, {50, 24}, Qt::LeftButton, Device::touch, {}, false});
    frame();
    for (int step = 1; step <= 12; ++step) {
      picker.axis().move(1, {50 + 25.0 * step, 24});
      frame();
    }
    while (std::abs(picker.axis().motion().carryX - 350) >= 2 && now < 10) frame();
    picker.axis().up(1);
    EXPECT_EQ(o.reports, std::vector<std::optional<Vibe>>{Vibe::joy}) << row.name;
    const double released = now;
    while ((picker.axis().motion().ticking() || picker.body().ticking()) && now < released + 10) {
      frame();
    }
    EXPECT_FALSE(picker.body().ticking()) << row.name;
    EXPECT_FALSE(picker.axis().motion().ticking()) << row.name;
    const MarbledInk& ink = picker.body().marbling();
    for (int s = 0; s < MarbledInk::kSeams; ++s) {
      EXPECT_EQ(ink.seamX(s, 0), (s + 1) * 100.0) << row.name << ": seam " << s;
    }
  }
}

TEST(VibePicker, APressPreviewsAndTheBodyLiesDownUntilACancel) {
  Owner o(std::nullopt);
  EXPECT_FALSE(o.picker.body().lying());
  o.press(250);
  EXPECT_EQ(o.picker.shown(), Vibe::tenderness);
  EXPECT_TRUE(o.picker.body().lying());
  EXPECT_DOUBLE_EQ(o.picker.rowPosition(), 2.5 / 6);
  o.frames.run(o.picker, 0.5);
  o.picker.axis().cancel(1);
  EXPECT_TRUE(o.reports.empty());
  EXPECT_EQ(o.picker.shown(), std::nullopt);
  EXPECT_FALSE(o.picker.body().lying());
  EXPECT_DOUBLE_EQ(o.picker.rowPosition(), 2.5 / 6) << "kept for the wave back";
  EXPECT_TRUE(o.frames.settle(o.picker));
  EXPECT_EQ(o.picker.body().mean(), 0);
}

TEST(VibePicker, AValueFromTheOwnerMovesTheBlobWithoutAReport) {
  Owner o(Vibe::sadness);
  o.picker.setValue(Vibe::tension);
  EXPECT_TRUE(o.reports.empty());
  EXPECT_TRUE(o.frames.settle(o.picker));
  EXPECT_EQ(o.picker.axis().motion().position, 550);
  EXPECT_EQ(o.picker.body().mean(), 1);
}

TEST(VibePicker, ReducedMotionJumpsToEveryEndState) {
  Owner o(std::nullopt);
  o.picker.setReduceMotion(true);
  o.picker.setValue(Vibe::joy);
  EXPECT_EQ(o.picker.body().mean(), 1);
  EXPECT_FALSE(o.picker.body().ticking());
  EXPECT_EQ(o.picker.axis().motion().position, 350);
  o.press(50);
  EXPECT_EQ(o.picker.axis().motion().position, 50) << "the blob jumps under the press";
  o.release();
  EXPECT_EQ(o.reports, std::vector<std::optional<Vibe>>{Vibe::sadness});
  EXPECT_EQ(o.picker.axis().motion().position, 50);
  const InkTrackFrame frame = o.picker.paint({600, 48});
  EXPECT_EQ(frame.pill.size(), QSizeF(96, 40)) << "rest size, flushed to the end";
  EXPECT_EQ(frame.outlineWidth, 0);
}

TEST(VibePicker, LegendModesByMeasuredWidths) {
  struct Row {
    const char* name;
    std::array<double, 6> labels;
    double available;
    VibeLegendMode mode;
  };
  const std::array<double, 6> english{19, 24, 31, 34, 51, 30};
  for (const Row& row : {
           Row{"every label + 4 fits a sixth", english, 6 * 55, VibeLegendMode::cells},
           Row{"one label a pixel too wide", english, 6 * 55 - 1, VibeLegendMode::ends},
           Row{"end words and the widest label fit one row", english, 160, VibeLegendMode::ends},
           Row{"too narrow for one row", english, 159, VibeLegendMode::endsTwoRows},
       }) {
    // quieter 52 + louder 40 + widest 52 + 16 = 160.
    EXPECT_EQ(vibeLegendModeFor(row.labels, 52, 40, 52, row.available), row.mode) << row.name;
  }
}
