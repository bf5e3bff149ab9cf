// The segmented control's selection logic over a host with a hand-driven clock and frame.

#include "halcy/lens/segmented_model.h"

#include "halcy/tests/fake_lens_host.h"

#include <gtest/gtest.h>

using namespace halcy;

namespace {

using Log = std::vector<std::string>;

// Three segments in a 300 px control, 32 px high: centres 50, 150 and 250.
class Segmented : public ::testing::Test {
 protected:
  Segmented() : control(host.ports(), 60) { show(1); }

  HalcySegmentedModel::Config config(std::optional<int> index, bool callbacks = true) {
    HalcySegmentedModel::Config c;
    c.count = 3;
    c.selectedIndex = index;
    c.hasBuilders = builders;
    if (callbacks) {
      c.onChanged = [this](int i) { log.push_back("changed " + std::to_string(i)); };
      c.onSelected = [this](int i) { log.push_back("selected " + std::to_string(i)); };
    }
    return c;
  }
  // The app shows index, as its next build would.
  void show(std::optional<int> index) {
    control.configure(config(index));
    control.sync(300, 32);
  }
  // The host routes a press step at time t, then delivers the lens's events.
  void down(double x, double t, double y = 16) {
    time = t;
    control.onControlDown({x, y}, t);
    control.deliverMotionEvents();
  }
  void move(double x, double t, double y = 16) {
    time = t;
    control.onControlMove({x, y}, t);
    control.deliverMotionEvents();
  }
  void up(double x, double t, double y = 16) {
    time = t;
    control.onControlUp({x, y}, t);
    control.deliverMotionEvents();
  }
  void advance(double until) {
    for (; time < until; time += 1.0 / 60) control.advanceMotion(time);
    time = until;
    control.advanceMotion(until);
  }

  bool builders = false;
  FakeLensHost host;
  double& time = host.time;
  Log log;
  HalcySegmentedModel control;
};

}  // namespace

TEST_F(Segmented, TapsReportChangesAndSelections) {
  down(150, 1.0);
  up(150, 1.05);
  EXPECT_EQ(log, Log{"selected 1"});  // the shown segment: no change
  down(250, 2.0);
  EXPECT_EQ(log, Log{"selected 1"});  // the segmented lens waits for the release
  up(250, 2.05);
  EXPECT_EQ(log, (Log{"selected 1", "changed 2", "selected 2"}));
  EXPECT_EQ(control.buildKey().lensIndex, 2);
  // Not adopted: after the frame the lens goes back.
  EXPECT_TRUE(host.frame());
  EXPECT_EQ(control.shownIndex(), 1);
}

TEST_F(Segmented, ThePressedTitleDims) {
  down(250, 1.0);
  advance(1.47);
  EXPECT_EQ(control.dim().value().index, 2);
  EXPECT_NEAR(control.dim().value().opacity, 0.2, 1e-12);
  up(250, 1.5);
  advance(1.6);
  EXPECT_GT(control.dim().value().opacity, 0.2);
  advance(1.8);
  EXPECT_EQ(control.dim().value(), HalcySegmentDim{});
  // A press on the shown segment dims nothing.
  show(2);
  down(250, 3.0);
  advance(3.3);
  EXPECT_EQ(control.dim().value(), HalcySegmentDim{});
}

TEST_F(Segmented, WithoutCallbacksNothingIsChosen) {
  control.configure(config(1, false));
  EXPECT_FALSE(control.enabled());
  control.choose(2);
  EXPECT_FALSE(control.step(+1));
  EXPECT_EQ(control.shownIndex(), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(Segmented, WithoutASelectionATapPlacesAndReports) {
  show(std::nullopt);
  EXPECT_EQ(control.shownIndex(), -1);
  EXPECT_TRUE(control.buildKey().noneShown);
  down(50, 1.0);
  move(60, 1.02);
  up(60, 1.05);
  EXPECT_EQ(log, (Log{"changed 0", "selected 0"}));
  EXPECT_EQ(control.shownIndex(), -1);  // still nothing drawn while the app shows none
  EXPECT_DOUBLE_EQ(control.lens()->center(), 50);
  // When the configuration gives an index, the lens appears there without sliding.
  show(2);
  EXPECT_DOUBLE_EQ(control.lens()->center(), 250);
  EXPECT_TRUE(control.lens()->isSettled());
}

// A selection given in place appears there at once, a later one slides again, and one given
// in place while none is shown still places the next.
TEST_F(Segmented, ASelectionGivenInPlaceDoesNotSlide) {
  const auto showInPlace = [this](std::optional<int> index) {
    HalcySegmentedModel::Config c = config(index);
    c.inPlace = true;
    control.configure(std::move(c));
    control.sync(300, 32);
  };
  showInPlace(2);
  EXPECT_DOUBLE_EQ(control.lens()->center(), 250);
  EXPECT_TRUE(control.lens()->isSettled());
  show(0);
  EXPECT_FALSE(control.lens()->isSettled());
  advance(3.0);
  showInPlace(std::nullopt);
  show(1);
  EXPECT_DOUBLE_EQ(control.lens()->center(), 150);
  show(2);
  EXPECT_FALSE(control.lens()->isSettled());
}

TEST_F(Segmented, ArrowsFollowTheWritingDirection) {
  EXPECT_TRUE(control.step(+1));
  EXPECT_EQ(log, (Log{"changed 2", "selected 2"}));
  show(2);
  EXPECT_FALSE(control.step(+1));
  control.setMirrored(true);
  EXPECT_TRUE(control.step(+1));  // right to left the right arrow goes towards the first
  EXPECT_EQ(log.back(), "selected 1");
  show(1);
  const std::size_t reported = log.size();
  control.activate();  // Space on the shown segment selects it again, without a change
  EXPECT_EQ(log.size(), reported + 1);
  EXPECT_EQ(log.back(), "selected 1");
}

TEST_F(Segmented, AReleaseFarOutsideCancels) {
  // The host turns a release 71 px outside into this.
  down(150, 1.0);
  move(260, 1.1);
  advance(1.3);
  EXPECT_GT(control.lens()->travelChannel().value(1.3), 180);
  control.onControlUpOutside(1.3);
  control.deliverMotionEvents();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(control.lens()->travelChannel().target(), 150);
  EXPECT_EQ(control.lens()->liftChannel().target(), 0);

  down(250, 2.0);
  advance(2.3);
  EXPECT_LT(control.dim().value().opacity, 0.5);
  control.onControlUpOutside(2.3);
  advance(2.6);
  EXPECT_EQ(control.dim().value(), HalcySegmentDim{});  // the title is back at full opacity
  EXPECT_TRUE(log.empty());
}

TEST_F(Segmented, PreviewsRebuildOnlyForBuilders) {
  down(150, 1.0);
  EXPECT_EQ(control.previewIndex(), 1);
  EXPECT_TRUE(control.buildKey().pressing);
  const int plain = host.rebuilds;
  move(260, 1.1);
  EXPECT_EQ(control.previewIndex(), 2);
  EXPECT_EQ(host.rebuilds, plain);
  move(260, 1.2, 16 + 32 + 70);  // beyond the reach
  EXPECT_EQ(control.previewIndex(), std::nullopt);
  up(150, 1.3);
  EXPECT_FALSE(control.buildKey().pressing);

  builders = true;
  show(1);
  const int before = host.rebuilds;
  down(150, 2.0);
  move(260, 2.1);
  EXPECT_GT(host.rebuilds, before);
}

TEST_F(Segmented, AnUpdateThatRemovesThePreviewedSegmentCancels) {
  down(250, 1.0);
  EXPECT_EQ(control.previewIndex(), 2);
  HalcySegmentedModel::Config fewer = config(1);
  fewer.count = 2;
  EXPECT_TRUE(control.configure(fewer));
  EXPECT_EQ(control.previewIndex(), std::nullopt);
  EXPECT_FALSE(control.configure(config(1)));
}
