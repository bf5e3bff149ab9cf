// The strip's input rules on a 600 px strip of six stops: one primary pointer, slop by device,
// the axis decided against an enclosing scroll view, arrows.

#include "core/widgets/vibe_picker/ink_axis_logic.h"
#include "core/widgets/vibe_picker/tests/ink_frames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lyrette;
using Press = InkAxisLogic::Press;
using Device = InkAxisLogic::Device;

namespace {

struct Axis {
  InkAxisLogic logic;
  std::vector<int> selected;
  std::vector<std::optional<int>> actives;
  int clicks = 0;
  lyrette::testing::InkFrames frames;

  explicit Axis(std::optional<int> value) : logic(6, value) {
    logic.onSelect = [this](int i) { selected.push_back(i); };
    logic.onActive = [this](std::optional<int> i) { actives.push_back(i); };
    logic.selectionClick = [this] { ++clicks; };
    logic.layout(600);
  }
  void run(double s) { frames.run(logic.motion(), s); }
};

Press touch(int id, QPointF at, bool inScroll = true) {
  return {id, at, Qt::LeftButton, Device::touch, std::nullopt, inScroll};
}

}  // namespace

TEST(InkAxis, StopGeometryAtTheBoundaries) {
  Axis a(std::nullopt);
  EXPECT_EQ(a.logic.centerOf(0), 50);
  EXPECT_EQ(a.logic.centerOf(9), 550);
  EXPECT_EQ(a.logic.targetAt(100), 1) << "a boundary under the pointer belongs to the right";
  EXPECT_EQ(a.logic.nearestTarget(100), 0) << "a blob on a boundary belongs to the left";
  EXPECT_EQ(a.logic.targetAt(-20), 0);
  EXPECT_EQ(a.logic.nearestTarget(900), 5);
}

TEST(InkAxis, ASecondPointerAndTheSecondaryButtonAreIgnored) {
  Axis a(2);
  EXPECT_FALSE(a.logic.down({1, {350, 20}, Qt::RightButton, Device::mouse, {}, false}));
  EXPECT_FALSE(
      a.logic.down({1, {350, 20}, Qt::LeftButton | Qt::RightButton, Device::mouse, {}, false}));
  EXPECT_TRUE(a.actives.empty());
  ASSERT_TRUE(a.logic.down(touch(1, {350, 20})));
  EXPECT_EQ(a.actives, std::vector<std::optional<int>>{3});
  EXPECT_FALSE(a.logic.down(touch(2, {50, 20})));
  EXPECT_FALSE(a.logic.move(2, {550, 20}));
  EXPECT_FALSE(a.logic.up(2));
  EXPECT_EQ(a.logic.tracked(), 1);
  EXPECT_TRUE(a.selected.empty());
  a.logic.up(1);
  EXPECT_EQ(a.selected, std::vector<int>{3});
}

TEST(InkAxis, InsideAScrollViewTheFirstDecisiveMoveDecides) {
  struct Row {
    const char* name;
    QPointF first;
    QPointF then;
    bool kept;
  };
  for (const Row& row : {Row{"19 px down first gives the press up", {0, 19}, {60, 19}, false},
                         Row{"19 px sideways first keeps it", {19, 0}, {19, 80}, true},
                         Row{"both past the slop: sideways wins", {19, 19}, {19, 60}, true}}) {
    Axis a(1);
    const QPointF from(350, 24);
    a.logic.down(touch(1, from));
    a.logic.move(1, from + row.first);
    a.run(0.1);
    a.logic.move(1, from + row.then);
    a.run(0.1);
    EXPECT_EQ(a.logic.tracked().has_value(), row.kept) << row.name;
    a.logic.up(1);
    if (row.kept) {
      EXPECT_EQ(a.selected, std::vector<int>{3}) << row.name;
    } else {
      EXPECT_TRUE(a.selected.empty()) << row.name;
      EXPECT_EQ(a.logic.active(), 1) << row.name << ": back to the value";
      a.run(2);
      EXPECT_EQ(a.logic.motion().position, 150) << row.name << ": the blob returns";
    }
  }
}

TEST(InkAxis, AMouseHasAOnePixelSlopAndIsNeverGivenUp) {
  Axis a(1);
  a.logic.down({1, {350, 24}, Qt::LeftButton, Device::mouse, {}, false});
  EXPECT_EQ(a.logic.slop(), 1);
  a.logic.move(1, {350, 60});
  EXPECT_EQ(a.logic.axis(), InkAxisLogic::Axis::undecided);
  EXPECT_TRUE(a.logic.tracked());
  // A lost arena with a mostly vertical travel past the slop drops it, a sideways one doesn't.
  a.logic.lostArena(1);
  EXPECT_FALSE(a.logic.tracked());
  Axis b(1);
  b.logic.down(touch(1, {350, 24}, false));
  EXPECT_EQ(b.logic.slop(), InkAxisLogic::kDefaultTouchSlop);
  b.logic.move(1, {390, 30});
  b.logic.lostArena(1);
  EXPECT_TRUE(b.logic.tracked());
}

TEST(InkAxis, ACarryClicksOncePerStopCrossed) {
  Axis a(0);
  a.logic.down(touch(1, {50, 24}, false));
  for (double x = 50; x <= 350; x += 10) {
    a.logic.move(1, {x, 24});
    a.run(1.0 / 60);
  }
  a.run(0.5);
  EXPECT_EQ(a.clicks, 3);
  EXPECT_EQ(a.actives, (std::vector<std::optional<int>>{1, 2, 3}));
  a.logic.up(1);
  EXPECT_EQ(a.selected, std::vector<int>{3});
}

TEST(InkAxis, ArrowsStepClampAndMirror) {
  struct Row {
    const char* name;
    std::optional<int> value;
    int arrow;
    bool rtl;
    std::vector<int> selected;
  };
  for (const Row& row :
       {Row{"right from 2", 2, +1, false, {3}}, Row{"left from 2", 2, -1, false, {1}},
        Row{"right on the last stop", 5, +1, false, {}},
        Row{"left on the first stop", 0, -1, false, {}},
        Row{"right with nothing chosen", std::nullopt, +1, false, {1}},
        Row{"left with nothing chosen", std::nullopt, -1, false, {0}},
        Row{"right to left: right goes toward stop 0", 2, +1, true, {1}}}) {
    Axis a(row.value);
    a.logic.step(row.arrow, row.rtl);
    EXPECT_EQ(a.selected, row.selected) << row.name;
  }
}

TEST(InkAxis, AWidthChangeMovesTheBlobOnlyWithoutAPress) {
  Axis a(2);
  EXPECT_EQ(a.logic.motion().position, 250);
  a.logic.layout(480);
  EXPECT_EQ(a.logic.motion().position, 200);
  a.logic.down(touch(1, {200, 24}, false));
  a.logic.layout(600);
  EXPECT_EQ(a.logic.motion().position, 200);
}
