// The tab bar's selection logic over a host with a hand-driven clock and frame.

#include "halcy/lens/tab_bar_model.h"

#include "halcy/tests/fake_lens_host.h"

#include <gtest/gtest.h>

using namespace halcy;

namespace {

// Three tabs whose widest label is 40 px: slot centres 51, 137 and 223 on a 274 px bar.
class TabBar : public ::testing::Test {
 protected:
  TabBar() : bar(host.ports(), 60) { show(1); }

  // The app shows index, as its next build would.
  void show(int index, int count = 3) {
    bar.configure({count, index, [this](int i) { log.push_back("changed " + std::to_string(i)); },
                   [this](int i) { log.push_back("reselect " + std::to_string(i)); }});
    bar.sync(40);
  }
  // The host routes a press step, then delivers the lens's events.
  void down(double x, double t) {
    time = t;
    bar.onControlDown({x, 31}, t);
    bar.deliverMotionEvents();
  }
  void move(double x, double t) {
    time = t;
    bar.onControlMove({x, 31}, t);
    bar.deliverMotionEvents();
  }
  void up(double x, double t) {
    time = t;
    bar.onControlUp({x, 31}, t);
    bar.deliverMotionEvents();
  }
  FakeLensHost host;
  double& time = host.time;
  std::vector<std::string> log;
  HalcyTabBarModel bar;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(TabBar, APressOnAnotherTabChangesAtThePress) {
  down(51, 1.0);
  EXPECT_EQ(log, Log{"changed 0"});  // before any release
  EXPECT_EQ(bar.buildKey(), 0);
  show(0);  // the app takes it up
  EXPECT_FALSE(host.frame());
  up(51, 1.1);
  EXPECT_EQ(log, Log{"changed 0"});  // and it was no reselection
}

TEST_F(TabBar, ADragFromTheFirstTabToTheThird) {
  down(51, 1.0);
  show(0);
  host.frame();
  for (double x = 70, t = 1.02; x <= 223; x += 30, t += 0.02) move(x, t);
  up(223, 1.2);
  EXPECT_EQ(log, (Log{"changed 0", "changed 2"}));
}

TEST_F(TabBar, PressAndReleaseOnTheShownTabReselectsOnce) {
  down(137, 1.0);
  up(140, 1.05);
  EXPECT_EQ(log, Log{"reselect 1"});
  // Released over another tab, it is a change, not a reselection.
  down(137, 2.0);
  up(223, 2.1);
  EXPECT_EQ(log, (Log{"reselect 1", "changed 2"}));
}

TEST_F(TabBar, AChoiceTheAppIgnoresSlidesBack) {
  down(223, 1.0);
  up(223, 1.05);
  EXPECT_EQ(log, Log{"changed 2"});
  const int rebuilt = host.rebuilds;
  EXPECT_TRUE(host.frame());  // the app still shows 1
  EXPECT_EQ(bar.lens()->selectedIndex(), 1);
  EXPECT_EQ(host.rebuilds, rebuilt + 1);
  EXPECT_EQ(bar.lens()->travelChannel().target(), 137);
}

TEST_F(TabBar, KeyboardAndAccessibilityChoices) {
  EXPECT_TRUE(bar.step(+1));
  EXPECT_EQ(log, Log{"changed 2"});
  show(2);
  EXPECT_FALSE(bar.step(+1));  // no wrap-around
  bar.choose(2);
  bar.choose(7);  // not a tab
  EXPECT_EQ(log, (Log{"changed 2", "reselect 2"}));
  bar.setMirrored(true);
  EXPECT_TRUE(bar.step(+1));  // right to left the right arrow goes back
  EXPECT_EQ(log.back(), "changed 1");
}

TEST_F(TabBar, RightToLeftTheFirstTabIsOnTheRight) {
  bar.setMirrored(true);
  down(51, 1.0);
  EXPECT_EQ(log, Log{"changed 2"});
  time = 1.0465 + 0.1;
  bar.onControlMove({0, 31}, time);
  bar.advanceMotion(time + 0.05);
  // The chrome drifts with the finger along the track, to the right in track terms.
  EXPECT_GT(bar.lens()->chrome().driftX, 0);
}

TEST_F(TabBar, IndexClampsAndNoTabsIsAnEmptyBox) {
  show(7);
  EXPECT_EQ(bar.lens()->selectedIndex(), 2);
  EXPECT_EQ(bar.size(), QSizeF(274, 62));
  show(0, 0);
  EXPECT_EQ(bar.size(), QSizeF(0, 62));
  EXPECT_FALSE(bar.acceptsPointer());
  EXPECT_EQ(bar.lens()->selectedIndex(), -1);
  bar.choose(0);
  EXPECT_FALSE(bar.step(+1));
  EXPECT_TRUE(log.empty());
}

TEST_F(TabBar, NewTabsRecreateTheLensAndNewLabelsJump) {
  HalcyLensMotion* first = bar.lens();
  bar.sync(80);  // wider labels, same tabs: relaid without animation
  EXPECT_EQ(bar.lens(), first);
  EXPECT_EQ(bar.geometry(), (HalcyTabBarGeometry{112, 104, 328}));
  EXPECT_DOUBLE_EQ(bar.lens()->center(), 8 + 1.5 * 104);
  EXPECT_EQ(bar.lens()->chromeInteraction().size(), QSizeF(328, 62));
  show(3, 4);
  EXPECT_NE(bar.lens(), nullptr);
  EXPECT_EQ(bar.lens()->slots().size(), 4u);
  EXPECT_EQ(bar.lens()->selectedIndex(), 3);
  EXPECT_DOUBLE_EQ(bar.lens()->center(), 8 + 3.5 * 86);
}

TEST_F(TabBar, ThePressLightsTheGlassUntilEverythingRests) {
  down(137, 1.0);
  EXPECT_TRUE(bar.glow().touching());
  bar.advanceMotion(1.2);
  EXPECT_TRUE(bar.glowAt(HalcyBrightness::dark, 1.2));
  EXPECT_FALSE(bar.motionSettled(1.2));
  up(137, 1.3);
  double t = 1.3;
  for (; t < 6 && !bar.motionSettled(t); t += 1.0 / 60) {
    bar.advanceMotion(t);
    if (bar.lens()->isSettled()) bar.lens()->settle();
  }
  EXPECT_TRUE(bar.motionSettled(t));
  EXPECT_FALSE(bar.glowAt(HalcyBrightness::dark, t));
  EXPECT_DOUBLE_EQ(bar.lens()->center(), 137);
}
