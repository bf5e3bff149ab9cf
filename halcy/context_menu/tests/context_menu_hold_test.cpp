// The context-menu region's gestures on scripted times, frames every 1/60 s.

#include "halcy/context_menu/context_menu_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace halcy;

namespace {

using Button = HalcyContextMenuHold::Button;

struct Down {
  Button button = Button::primary;
  QPointF at{50, 20};
};
struct Move {
  QPointF at;
};
struct Up {
  QPointF at{50, 20};
};
struct Cancel {};
struct Disable {};
struct MenuKey {};
struct Settled {};
struct Completed {};
using Action = std::variant<Down, Move, Up, Cancel, Disable, MenuKey, Settled, Completed>;

struct Step {
  double time;
  Action action;
};

// Runs the steps in order, with a frame of the hold clock every 1/60 s in between, and keeps
// what the region asked for.
struct HoldScript {
  std::vector<std::string> log;
  HalcyContextMenuHold hold{HalcyContextMenuHold::Callbacks{
      [this](std::optional<int> pointer) {
        log.push_back(pointer ? "open held by " + std::to_string(*pointer) : "open");
      },
      [this] { log.push_back("close"); },
      [this](int pointer, QPointF) { log.push_back("move " + std::to_string(pointer)); },
      [this](int pointer, QPointF) { log.push_back("up " + std::to_string(pointer)); },
      [this](int pointer) { log.push_back("cancel " + std::to_string(pointer)); }}};
  double now = 0;
  bool reducedMotion = false;

  void framesUntil(double time) {
    for (int frame = static_cast<int>(now * 60) + 1; frame / 60.0 <= time + 1e-9; ++frame) {
      now = frame / 60.0;
      hold.tick(now);
    }
    now = time;
  }

  void play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      framesUntil(step.time);
      std::visit(
          [&](const auto& action) {
            using T = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<T, Down>) {
              hold.pointerDown(1, action.button, action.at, now);
              hold.lift(QSizeF(100, 40), reducedMotion, now);
            } else if constexpr (std::is_same_v<T, Move>) {
              hold.pointerMove(1, action.at, now);
            } else if constexpr (std::is_same_v<T, Up>) {
              hold.pointerUp(1, action.at, now);
            } else if constexpr (std::is_same_v<T, Cancel>) {
              hold.pointerCancel(1, now);
            } else if constexpr (std::is_same_v<T, Disable>) {
              hold.setEnabled(false);
            } else if constexpr (std::is_same_v<T, MenuKey>) {
              hold.openNow();
            } else if constexpr (std::is_same_v<T, Settled>) {
              hold.pressFlightSettled(now);
            } else {
              hold.pressFlightCompleted(now);
            }
          },
          step.action);
    }
  }
};

TEST(ContextMenuHold, GesturesOnScriptedTimes) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;
    double pressBeforeLast;  // the growth just before the last step
    double pressAfter;       // and after it
    bool reducedMotion = false;
  };
  const std::vector<Case> cases = {
      {"released early at 300 ms, grown 3.7 px: snaps back, nothing opens",
       {{0, Down{}}, {0.3, Up{}}},
       {},
       3.712,
       0},
      {"the Menu key opens at once", {{0.1, MenuKey{}}}, {"open"}, 0, 0},
      {"strayed before the commit: nothing",
       {{0, Down{}}, {0.2, Move{{50, 45}}}, {1.2, Up{{50, 45}}}},
       {},
       0,
       0},
      {"a small wobble still holds",
       {{0, Down{}}, {0.2, Move{{60, 25}}}, {0.9, Up{{60, 25}}}},
       {"open held by 1", "up 1"},
       14.99,
       14.99},
      {"released at 600 ms after the commit: opens without the pointer",
       {{0, Down{}}, {0.6, Up{}}},
       {"open"},
       11.32,
       11.32},
      {"held to 780 ms: opens held, then the pointer drives the menu",
       {{0, Down{}}, {0.79, Move{{80, 90}}}, {0.9, Up{{80, 90}}}},
       {"open held by 1", "move 1", "up 1"},
       14.99,
       14.99},
      {"moving after the commit keeps the hold",
       {{0, Down{}}, {0.5, Move{{200, 20}}}, {0.85, Cancel{}}},
       {"open held by 1", "cancel 1"},
       14.99,
       14.99},
      {"a cancel after the commit resets the press",
       {{0, Down{}}, {0.5, Cancel{}}, {1.2, Up{}}},
       {},
       0,
       0},
      {"secondary click opens at once",
       {{0, Down{Button::secondary}}, {0.05, Up{}}},
       {"open"},
       0,
       0},
      {"a secondary press never grows or holds",
       {{0, Down{Button::secondary}}, {1.0, Up{}}},
       {"open"},
       0,
       0},
      {"disabled during a hold: closes and resets",
       {{0, Down{}},
        {0.5, Disable{}},
        {1.2, Up{}},
        {1.3, Down{Button::secondary}},
        {1.4, Up{}},
        {1.5, MenuKey{}}},
       {"close"},
       0,
       0},
      {"reduced motion: no growth, same timings",
       {{0, Down{}}, {0.7, Move{{50, 21}}}, {0.8, Up{}}},
       {"open held by 1", "up 1"},
       0,
       0,
       true},
      {"the flight settles: the growth jumps back",
       {{0, Down{}}, {0.6, Up{}}, {0.9, Settled{}}},
       {"open"},
       11.32,
       0},
      {"a hold while the press flight runs is not timed",
       {{0, Down{}}, {0.6, Up{}}, {0.7, Down{}}, {1.8, Up{}}},
       {"open"},
       11.32,
       11.32},
      {"after the flight a new hold is timed again",
       {{0, Down{}}, {0.6, Up{}}, {0.7, Settled{}}, {0.8, Down{}}, {1.7, Up{}}},
       {"open", "open held by 1", "up 1"},
       14.99,
       14.99},
  };
  for (const Case& c : cases) {
    HoldScript run;
    run.reducedMotion = c.reducedMotion;
    std::vector<Step> head(c.steps.begin(), c.steps.end() - 1);
    run.play(head);
    run.framesUntil(c.steps.back().time);
    EXPECT_NEAR(run.hold.press(run.now), c.pressBeforeLast, 0.01) << c.name;
    run.play({c.steps.back()});
    EXPECT_EQ(run.log, c.log) << c.name;
    EXPECT_NEAR(run.hold.press(run.now), c.pressAfter, 0.01) << c.name;
  }
}

TEST(ContextMenuHold, GrowthFollowsTheHold) {
  struct Case {
    double t;
    double growth;
  };
  for (const Case& c : std::vector<Case>{
           {0, 0}, {0.184, 0}, {0.3, 3.712}, {0.434, 8}, {0.6, 11.32}, {0.784, 15}, {2, 15}}) {
    EXPECT_NEAR(HalcyContextMenuHold::growthAt(c.t, false), c.growth, 1e-9) << c.t;
    EXPECT_EQ(HalcyContextMenuHold::growthAt(c.t, true), 0) << c.t;
  }
}

TEST(ContextMenuHold, AfterTheFlightTheGrowthSpringsBackAndScalesTheChild) {
  HoldScript run;
  run.play({{0, Down{}}, {0.6, Up{}}});
  EXPECT_NEAR(run.hold.scale(run.now), 1 + 11.32 / 100, 1e-4);
  run.play({{0.9, Completed{}}});
  const double soon = run.hold.press(0.95);
  EXPECT_LT(soon, 11.32);
  EXPECT_GT(soon, 0);
  EXPECT_NEAR(run.hold.press(3), 0, 0.01);
  EXPECT_NEAR(run.hold.scale(3), 1, 1e-4);
  EXPECT_FALSE(run.hold.pressFlight());
}

TEST(ContextMenuHold, TheMenuOpensWhereThePointerIs) {
  HoldScript run;
  run.play({{0, Down{}}, {0.5, Move{{58, 30}}}});
  run.framesUntil(0.8);
  EXPECT_EQ(run.hold.menuPointer(), 1);
  EXPECT_EQ(run.hold.lastPosition(), QPointF(58, 30));
}

}  // namespace
