#include "features/profile/screen/choice_menu_model.h"

#include <gtest/gtest.h>

#include <QCoroTimer>

#include "tests/support/testing.h"

using namespace lyrette;
using lyrette::testing::run;

namespace {

// An owner whose saves end when the test says, in any order.
struct HeldOwner {
  QList<QVariant> picks;
  QList<std::shared_ptr<bool>> releases;
  bool fail = false;
  ChoiceMenuTileModel::Selector selector() {
    return [this](QVariant value) -> QCoro::Task<> {
      picks << value;
      auto release = std::make_shared<bool>(false);
      releases << release;
      const bool failing = fail;
      while (!*release) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      if (failing) throw std::runtime_error("refused");
    };
  }
};

TEST(ChoiceMenuTileTest, LastPickWinsAndTheOwnerValueReturns) {
  ChoiceMenuTileModel tile;
  HeldOwner owner;
  tile.setValue("instant");
  tile.setSelector(owner.selector());
  bool firstDone = false, secondDone = false;
  auto first = lyrette::testing::markingEnd(tile.select("digest"), firstDone);
  EXPECT_EQ(tile.chosen(), "digest");
  run(tile.select("digest"));  // the pending value again: nothing
  EXPECT_EQ(owner.picks.size(), 1);
  auto second = lyrette::testing::markingEnd(tile.select("off"), secondDone);
  EXPECT_EQ(tile.chosen(), "off");
  *owner.releases[0] = true;  // the older save ends first
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return firstDone; }));
  EXPECT_EQ(tile.chosen(), "off");
  tile.setValue("off");  // the owner's profile now carries it
  *owner.releases[1] = true;
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return secondDone; }));
  EXPECT_EQ(tile.chosen(), "off");
}

TEST(ChoiceMenuTileTest, AFailedPickFallsBackAndWithoutAnOwnerNothingHappens) {
  ChoiceMenuTileModel tile;
  tile.setValue("instant");
  run(tile.select("off"));
  EXPECT_EQ(tile.chosen(), "instant");
  HeldOwner owner;
  owner.fail = true;
  tile.setSelector(owner.selector());
  bool done = false;
  auto picking = lyrette::testing::markingEnd(tile.select("off"), done);
  *owner.releases[0] = true;
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return done; }));
  EXPECT_EQ(tile.chosen(), "instant");
}

TEST(ChoiceMenuTileTest, MenuEntriesCheckTheShownChoiceAndPickTheirOwn) {
  ChoiceMenuTileModel tile;
  HeldOwner owner;
  tile.setValue("instant");
  tile.setSelector(owner.selector());
  const auto choice = [](QString value, QString label, QString detail) {
    return QVariantMap{{"value", value}, {"label", label}, {"detail", detail}, {"icon", "bolt"}};
  };
  const QVariantList choices{choice("instant", "Right away", "As it comes"),
                             choice("digest", "In the digest", ""), choice("off", "Off", "")};
  const QList<ContextMenuAction> actions = tile.menuActions(choices).actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[1].label, "In the digest");
  EXPECT_EQ(actions[0].glyph, "bolt");
  EXPECT_EQ(actions[0].detail, std::optional<QString>("As it comes"));
  EXPECT_EQ(actions[1].detail, std::nullopt);  // no empty line under the label
  EXPECT_TRUE(actions[0].checked);
  EXPECT_FALSE(actions[1].checked || actions[2].checked);
  run(actions[1].action());
  EXPECT_EQ(owner.picks, QList<QVariant>{"digest"});
  EXPECT_EQ(tile.chosen(), "digest");  // shown while the owner saves
  // Reopened mid-save, the menu checks the pending pick.
  const QList<ContextMenuAction> again = tile.menuActions(choices).actions();
  EXPECT_TRUE(again[1].checked && !again[0].checked);
  *owner.releases[0] = true;
  ASSERT_TRUE(lyrette::testing::waitUntil(
      [&] { return owner.picks.size() == 1 && tile.chosen() == "instant"; }));
}

TEST(DigestWaveTest, PointerToHour) {
  struct Case {
    double x;
    int hour;
  };
  // 240 wide: 10 per column, hour h centred at 10h + 5.
  for (const Case& c : {Case{-50, 0}, Case{0, 0}, Case{5, 0}, Case{10, 1}, Case{15, 1},
                        Case{235, 23}, Case{400, 23}, Case{125, 12}}) {
    EXPECT_EQ(DigestWave::hourAt(c.x, 240), c.hour) << c.x;
  }
  EXPECT_DOUBLE_EQ(DigestWave::positionAt(10, 240), 0.5);
}

TEST(DigestWaveTest, StepsWrapAroundTheDay) {
  EXPECT_EQ(DigestWave::step(23, 1), 0);
  EXPECT_EQ(DigestWave::step(0, -1), 23);
  EXPECT_EQ(DigestWave::step(19, 1), 20);
}

TEST(DigestWaveTest, BarsRiseUnderTheCrest) {
  const double h = 48, s = DigestWave::strokeFor(10);
  EXPECT_DOUBLE_EQ(s, 4);
  EXPECT_DOUBLE_EQ(DigestWave::strokeFor(30), 6);
  EXPECT_DOUBLE_EQ(DigestWave::barLength(12, 12, h, s), h);
  EXPECT_NEAR(DigestWave::barLength(13, 12, h, s), (0.22 + 0.78 * 0.75) * h, 1e-9);
  EXPECT_DOUBLE_EQ(DigestWave::barLength(15, 12, h, s), 0.22 * h);
  EXPECT_DOUBLE_EQ(DigestWave::barLength(0, 12, h, s), 0.22 * h);
  EXPECT_DOUBLE_EQ(DigestWave::barLength(0, 12, 10, s), s);  // never shorter than its stroke
}

}  // namespace
