#include "features/profile/widgets/settings_kit.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTimer>

#include "tests/support/testing.h"

using namespace lyrette;
using lyrette::testing::run;

namespace {

struct InsetCase {
  double width;
  double inset;
};

TEST(SettingsLayoutTest, SideInsetCentresAColumnOfAtMost640) {
  for (const InsetCase& c : {InsetCase{1000, 180}, InsetCase{672, 16}, InsetCase{600, 16},
                             InsetCase{640, 16}, InsetCase{1280, 320}}) {
    EXPECT_DOUBLE_EQ(SettingsLayout::sideInset(c.width), c.inset) << c.width;
  }
}

TEST(SettingsLayoutTest, BackButtonOnNarrowAreasOrWhenAskedFor) {
  struct Case {
    bool hasBack, masterDetail, shows;
  };
  for (const Case& c : {Case{false, false, true}, Case{false, true, false},
                        Case{true, true, true}, Case{true, false, true}}) {
    EXPECT_EQ(SettingsLayout::showsBack(c.hasBack, c.masterDetail), c.shows)
        << c.hasBack << c.masterDetail;
  }
}

TEST(SettingsLayoutTest, HeadingClearsTheBackButtonAndTheCaptionButtons) {
  // Chrome span 24, tap zone 48: after the back button the title starts at 24 + 48 + 12.
  EXPECT_DOUBLE_EQ(SettingsLayout::headingLeft(16, 24, 48, true), 84);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingLeft(16, 24, 48, false), 24);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingLeft(180, 24, 48, true), 180);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingRight(16, 120), 120);
  EXPECT_DOUBLE_EQ(SettingsLayout::headingRight(180, 120), 180);
}

// A saver that answers what the test gives it, and counts its calls.
struct ScriptedSaver {
  std::vector<QString> seen;
  std::optional<QString> answer;
  bool throws = false;
  EditTileModel::Saver saver() {
    return [this](QString text) -> QCoro::Task<std::optional<QString>> {
      seen.push_back(text);
      co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      if (throws) throw std::runtime_error("boom");
      co_return answer;
    };
  }
};

class EditTileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tile.setValue("Ann");
    tile.setSaver(saver.saver());
    tile.open();
  }
  EditTileModel tile;
  ScriptedSaver saver;
};

TEST_F(EditTileTest, OpeningTakesTheValueAndClearsTheError) {
  EXPECT_TRUE(tile.editing());
  EXPECT_EQ(tile.text(), "Ann");
  EXPECT_TRUE(tile.error().isEmpty());
}

TEST_F(EditTileTest, UnchangedTextAfterTrimmingClosesWithoutSaving) {
  tile.setText("  Ann  ");
  run(tile.submitTask());
  EXPECT_FALSE(tile.editing());
  EXPECT_TRUE(saver.seen.empty());
}

TEST_F(EditTileTest, AcceptedSaveGetsTheTrimmedTextAndCloses) {
  tile.setText(" Annie ");
  run(tile.submitTask());
  ASSERT_EQ(saver.seen.size(), 1u);
  EXPECT_EQ(saver.seen[0], "Annie");
  EXPECT_FALSE(tile.editing());
  EXPECT_FALSE(tile.saving());
}

TEST_F(EditTileTest, RefusalKeepsTheEditorAndClearsOnTheFirstRealEdit) {
  saver.answer = QString("2 to 32 characters");
  QSignalSpy refocus(&tile, &EditTileModel::refocusRequested);
  tile.setText("A ");
  run(tile.submitTask());
  EXPECT_TRUE(tile.editing());
  EXPECT_FALSE(tile.saving());
  EXPECT_EQ(tile.error(), "2 to 32 characters");
  EXPECT_EQ(tile.text(), "A ");  // the entered text stays
  EXPECT_EQ(refocus.count(), 1);
  tile.setText("A ");  // the same text (a caret move) keeps the refusal
  EXPECT_FALSE(tile.error().isEmpty());
  tile.setText("Al");
  EXPECT_TRUE(tile.error().isEmpty());
}

TEST_F(EditTileTest, SecondSubmitWhileSavingIsIgnored) {
  tile.setText("Annie");
  bool first = false;
  auto running = lyrette::testing::markingEnd(tile.submitTask(), first);
  EXPECT_TRUE(tile.saving());
  run(tile.submitTask());  // ignored
  while (!first) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(saver.seen.size(), 1u);
}

TEST_F(EditTileTest, AThrowingSaverClearsSavingAndReachesTheCaller) {
  saver.throws = true;
  tile.setText("Annie");
  EXPECT_THROW(run(tile.submitTask()), std::runtime_error);
  EXPECT_FALSE(tile.saving());
  EXPECT_TRUE(tile.editing());
}

TEST_F(EditTileTest, ClosingClearsEverything) {
  saver.answer = QString("no");
  tile.setText("B");
  run(tile.submitTask());
  tile.close();
  EXPECT_FALSE(tile.editing());
  EXPECT_TRUE(tile.error().isEmpty());
  tile.open();
  EXPECT_EQ(tile.text(), "Ann");
}

TEST(ConfirmTileTest, RowAsksUnlessBusyAndConfirmingCloses) {
  ConfirmTileModel tile;
  QSignalSpy confirmed(&tile, &ConfirmTileModel::confirmed);
  tile.setBusy(true);
  tile.press();
  EXPECT_FALSE(tile.asking());
  tile.setBusy(false);
  tile.press();
  EXPECT_TRUE(tile.asking());
  tile.cancel();
  EXPECT_FALSE(tile.asking());
  EXPECT_EQ(confirmed.count(), 0);
  tile.press();
  tile.confirm();
  EXPECT_FALSE(tile.asking());
  EXPECT_EQ(confirmed.count(), 1);
}

}  // namespace
