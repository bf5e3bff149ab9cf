// The pointer on a menu over scripted times: taps, holds, drags, strays, scrolls, the keyboard.

#include "halcy/menu_layer/tests/menu_motion_fixture.h"

#include <gtest/gtest.h>

using namespace halcy;
using namespace halcy::testing;
using Phase = HalcyMenuMotion::Phase;

namespace {

// The motion as its controller drives it: frames at 60 Hz, events collected on the way.
struct Driven : MenuFixture {
  using MenuFixture::MenuFixture;

  void to(double t) {
    for (double s = clock + 1.0 / 60; s < t; s += 1.0 / 60) step(s);
    step(t);
  }
  void step(double t) {
    motion.advance(t);
    collect();
    clock = t;
  }
  void collect() {
    for (auto& event : motion.drainEvents()) events.push_back(std::move(event));
  }
  void down(QPointF p, double t) { to(t), motion.pointerDown(p, t), collect(); }
  void move(QPointF p, double t) { to(t), motion.pointerMove(p, t), collect(); }
  void up(QPointF p, double t) { to(t), motion.pointerUp(p, t), collect(); }
  // When the phase first became `phase`, frame by frame at 1 ms.
  double when(Phase phase, double until) {
    for (double s = clock; s <= until; s += 0.001) {
      motion.advance(s);
      collect();
      clock = s;
      if (motion.phase() == phase) return s;
    }
    return -1;
  }
  std::vector<double> activations() const {
    std::vector<double> times;
    for (const auto& e : eventsOf<HalcyMenuActivated>(events)) times.push_back(e->time);
    return times;
  }

  double clock = 0;
  std::vector<HalcyMenuEventPtr> events;
};

QPointF outside() {
  return {350, 700};
}

}  // namespace

TEST(HalcyMenuPointer, ATapOnTheSourceOpensAfterTheRelease) {
  Driven d;
  d.down(MenuFixture::sourceCentre(), 1.0);
  d.up(MenuFixture::sourceCentre() + QPointF(5, 0), 1.05);
  EXPECT_TRUE(d.motion.openPending());
  EXPECT_NEAR(d.when(Phase::opening, 2), 1.139, 1.5e-3);
  EXPECT_FALSE(d.motion.openPending());
}

TEST(HalcyMenuPointer, ATapOpensNothingWhenTheSourceTakesTaps) {
  Driven d;
  d.motion.opensOnTap = false;
  d.down(MenuFixture::sourceCentre(), 1.0);
  d.up(MenuFixture::sourceCentre(), 1.05);
  d.to(1.5);
  EXPECT_EQ(d.motion.phase(), Phase::idle);
  ASSERT_EQ(eventsOf<HalcyMenuTapped>(d.events).size(), 1u);
  EXPECT_EQ(eventsOf<HalcyMenuTapped>(d.events)[0]->time, 1.05);
}

TEST(HalcyMenuPointer, HoldDragAndReleaseChoosesTheRow) {
  Driven d;
  d.down(MenuFixture::sourceCentre(), 1.0);
  EXPECT_NEAR(d.when(Phase::opening, 2), 1.22, 1.5e-3);
  ASSERT_TRUE(d.motion.pointer() && d.motion.pointer()->held);
  d.move(MenuFixture::sourceCentre() + QPointF(40, 60), 1.4);
  d.move(MenuFixture::rowCentre(2), 1.5);
  EXPECT_EQ(d.motion.highlightRow(), 2);
  const auto changes = eventsOf<HalcyMenuHighlightChanged>(d.events);
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(changes.back()->tracked);
  EXPECT_EQ(changes.back()->target->entry->asItem()->title, "Row 2");
  d.up(MenuFixture::rowCentre(2), 1.6);
  d.to(1.7);
  EXPECT_EQ(d.activations(), std::vector<double>{1.616});
  EXPECT_EQ(eventsOf<HalcyMenuActivated>(d.events)[0]->target.entry->asItem()->title, "Row 2");
  EXPECT_EQ(d.motion.phase(), Phase::closing);
}

TEST(HalcyMenuPointer, StrayingBeyondTheSlopStopsTheHoldButNotTheTap) {
  Driven d;
  d.down(MenuFixture::sourceCentre(), 1.0);
  d.move(MenuFixture::sourceCentre() + QPointF(100, 0), 1.05);
  d.move(MenuFixture::sourceCentre(), 1.1);
  d.to(1.35);
  EXPECT_EQ(d.motion.phase(), Phase::idle);
  d.up(MenuFixture::sourceCentre(), 1.35);
  EXPECT_NEAR(d.when(Phase::opening, 2), 1.439, 1.5e-3);
}

TEST(HalcyMenuPointer, ReleasingAHeldMenuOnTheSourceKeepsItOpen) {
  Driven d;
  d.down(MenuFixture::sourceCentre(), 1.0);
  d.to(1.3);
  ASSERT_EQ(d.motion.phase(), Phase::opening);
  d.up(MenuFixture::sourceCentre() + QPointF(3, 3), 1.4);
  d.to(2);
  EXPECT_EQ(d.motion.phase(), Phase::opening);
  EXPECT_TRUE(d.activations().empty());
  EXPECT_FALSE(d.motion.highlightRow());
}

TEST(HalcyMenuPointer, TapsOnTheOpenMenu) {
  struct Case {
    const char* name;
    QPointF at;
    std::vector<double> activations;
    bool closes;
  };
  // The menu is open from 0; the tap goes down at 1.0 and up at 1.05.
  const Case cases[] = {
      {"an entry: chosen after 16 ms, closed after 59 ms",
       MenuFixture::rowCentre(1),
       {1.066},
       true},
      {"outside: closed after 59 ms", outside(), {}, true},
      {"the card's top space, on the menu between entries: nothing", {145, 104}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driven d;
    d.motion.open(0);
    d.to(1);
    d.down(c.at, 1.0);
    d.up(c.at, 1.05);
    d.to(1.108);
    EXPECT_EQ(d.motion.phase(), Phase::opening);
    d.to(1.11);
    EXPECT_EQ(d.activations(), c.activations);
    EXPECT_EQ(d.motion.phase(), c.closes ? Phase::closing : Phase::opening);
  }
}

TEST(HalcyMenuPointer, ATappedEntryIsHighlightedAtOnce) {
  Driven d;
  d.motion.open(0);
  d.to(1);
  d.down(MenuFixture::rowCentre(3), 1.0);
  EXPECT_EQ(d.motion.highlightRow(), 3);
}

TEST(HalcyMenuPointer, ASecondTapBeforeTheMenuIsOutChoosesTheEntryUnderIt) {
  Driven d;
  d.down(MenuFixture::sourceCentre(), 1.0);
  d.up(MenuFixture::sourceCentre(), 1.02);  // opens at 1.109
  d.down(MenuFixture::rowCentre(2), 1.05);
  d.up(MenuFixture::rowCentre(2), 1.07);
  d.to(1.2);
  ASSERT_EQ(d.activations().size(), 1u);
  EXPECT_NEAR(d.activations()[0], 1.125, 1e-9);
  EXPECT_EQ(eventsOf<HalcyMenuActivated>(d.events)[0]->target.entry->asItem()->title, "Row 2");
  EXPECT_EQ(d.motion.phase(), Phase::closing);
}

TEST(HalcyMenuPointer, ScrollingMakesThePointerPassive) {
  Driven d;
  d.down(MenuFixture::sourceCentre(), 1.0);
  d.to(1.3);
  d.move(MenuFixture::rowCentre(1), 1.4);
  ASSERT_EQ(d.motion.highlightRow(), 1);
  d.motion.pointerScrolled(1.45);
  EXPECT_FALSE(d.motion.highlightRow());
  d.move(MenuFixture::rowCentre(2), 1.5);
  EXPECT_FALSE(d.motion.highlightRow());
  d.up(MenuFixture::rowCentre(2), 1.6);
  d.to(2);
  EXPECT_TRUE(d.activations().empty());
  EXPECT_EQ(d.motion.phase(), Phase::opening);
}

TEST(HalcyMenuPointer, ASecondFingerIsIgnored) {
  Driven d;
  d.motion.open(0);
  d.to(1);
  d.down(MenuFixture::rowCentre(0), 1.0);
  d.down(MenuFixture::rowCentre(3), 1.01);
  EXPECT_EQ(d.motion.pointer()->position, MenuFixture::rowCentre(0));
  EXPECT_EQ(d.motion.highlightRow(), 0);
}

TEST(HalcyMenuPointer, KeyboardHighlightAndSelect) {
  Driven d;
  d.motion.open(0);
  d.to(1);
  d.motion.highlight(2, 1.0);
  EXPECT_EQ(d.motion.highlightRow(), 2);
  d.motion.select(-1, 1.0);
  d.motion.select(4, 1.0);
  d.to(1.2);
  EXPECT_TRUE(d.activations().empty());
  EXPECT_FALSE(d.motion.back(1.2));
  d.motion.select(0, 1.2);
  d.to(1.3);
  EXPECT_EQ(d.activations(), std::vector<double>{1.216});
  ASSERT_EQ(d.motion.phase(), Phase::closing);
  d.motion.select(1, 1.3);
  d.motion.highlight(1, 1.3);
  d.to(1.5);
  EXPECT_EQ(d.activations().size(), 1u);
  EXPECT_NE(d.motion.highlightRow(), 1);
}

TEST(HalcyMenuPointer, DraggingTheOpenMenuStretchesItAndLetsGo) {
  Driven d;
  d.motion.open(0);
  d.to(1);
  const QRectF rest = d.motion.rootBlob().rect;
  d.down(MenuFixture::rowCentre(1), 1.0);
  for (int i = 1; i <= 10; ++i)
    d.move(MenuFixture::rowCentre(1) + QPointF(0, 30.0 * i), 1.0 + i / 60.0);
  d.to(1.3);
  EXPECT_NE(d.motion.contentStretch(), QPointF(1, 1));
  EXPECT_GT(d.motion.rootBlob().rect.height(), rest.height());
  EXPECT_FALSE(d.motion.still());
  d.up(outside(), 1.3);
  d.to(3);
  EXPECT_NEAR(d.motion.contentStretch().x(), 1, 1e-4);
  EXPECT_NEAR(d.motion.contentStretch().y(), 1, 1e-4);
}

TEST(HalcyMenuPointer, SettlesOnlyWhenNothingWaitsAndNothingGlows) {
  Driven d;
  d.motion.open(0);
  d.to(2);
  EXPECT_TRUE(d.motion.isSettled());
  d.down(MenuFixture::rowCentre(1), 2.0);
  EXPECT_FALSE(d.motion.isSettled());
  d.up(MenuFixture::rowCentre(1), 2.01);
  d.motion.close(2.01);
  d.to(4);
  EXPECT_EQ(d.motion.phase(), Phase::idle);
  EXPECT_TRUE(d.motion.isSettled());
  EXPECT_FALSE(d.motion.isGlowing());
}
