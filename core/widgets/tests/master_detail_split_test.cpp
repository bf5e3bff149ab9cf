#include "core/widgets/panes/master_detail_split.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::run;

namespace {

const QString kKey = QStringLiteral("mail_master_width_px_v1");

class MasterDetailSplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
  }

  std::unique_ptr<MasterDetailSplit> split(qreal width,
                                           std::optional<double> stored = std::nullopt) {
    if (stored) run(preferences->setDouble(kKey, *stored));
    auto model = std::make_unique<MasterDetailSplit>(kKey, preferences, clock);
    model->setAvailableWidth(width);
    model->load();
    return model;
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
};

TEST_F(MasterDetailSplitTest, MasterWidthByAvailableWidthAndStoredWidth) {
  struct Case {
    qreal width;
    std::optional<double> stored;
    qreal master;
    bool resizable;
  };
  const Case cases[] = {
      {900, std::nullopt, 450, true}, {900, 700.0, 620, true},         {900, 100.0, 280, true},
      {500, 450.0, 400, false},       {500, std::nullopt, 250, false}, {500, 50.0, 100, false},
      {560, 500.0, 448, false},       {561, 500.0, 281, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " / " + std::to_string(c.stored.value_or(-1)));
    run(preferences->clear());
    auto model = split(c.width, c.stored);
    EXPECT_DOUBLE_EQ(model->masterWidth(), c.master);
    EXPECT_DOUBLE_EQ(model->detailWidth(), c.width - c.master);
    EXPECT_EQ(model->resizable(), c.resizable);
  }
}

TEST_F(MasterDetailSplitTest, AHingeFixesThePanesAndLeavesTheStoredWidthAlone) {
  auto model = split(900, 700);
  model->setHinge(400, 420);
  EXPECT_EQ(model->masterWidth(), 400);
  EXPECT_EQ(model->gapWidth(), 20);
  EXPECT_EQ(model->detailWidth(), 480);
  EXPECT_FALSE(model->resizable());
  model->resizeTo(500);
  model->reset();
  clock.advance(1s);
  EXPECT_EQ(preferences->getDouble(kKey), 700.0);
}

TEST_F(MasterDetailSplitTest, DraggingStoresTheLastWidth300msLater) {
  auto model = split(1000);
  model->resizeTo(450);
  clock.advance(200ms);
  model->resizeTo(374);
  EXPECT_EQ(AppLocalizations::lookup(QLocale(QStringLiteral("en")))
                .commonPaneDividerSemantics(model->masterPercent()),
            "Pane divider, left pane 37 percent");
  clock.advance(299ms);
  EXPECT_FALSE(preferences->containsKey(kKey));
  clock.advance(1ms);
  EXPECT_EQ(preferences->getDouble(kKey), 374.0);
  model->resizeTo(374);  // the same extent schedules nothing
  EXPECT_EQ(clock.pendingTimers(), 0);
  model->resizeTo(900);
  EXPECT_EQ(model->masterWidth(), 720);  // the detail keeps 280
  model = nullptr;                       // closed within the delay: not stored
  clock.advance(1s);
  EXPECT_EQ(preferences->getDouble(kKey), 374.0);
}

TEST_F(MasterDetailSplitTest, KeyboardStepsAreHalfAPercentWithinTheMinimums) {
  auto model = split(1000);
  model->step(+1);
  EXPECT_EQ(model->masterWidth(), 505);
  model->step(-1);
  model->step(-1);
  EXPECT_EQ(model->masterWidth(), 495);
  clock.advance(300ms);
  EXPECT_EQ(preferences->getDouble(kKey), 495.0);
  model->resizeTo(282);
  model->step(-1);
  EXPECT_EQ(model->masterWidth(), 280);
  // Narrow panes have no divider to step.
  model->setAvailableWidth(500);
  const qreal before = model->masterWidth();
  model->step(+1);
  EXPECT_EQ(model->masterWidth(), before);
}

TEST_F(MasterDetailSplitTest, ResetAtHalfForgetsAtOnce) {
  auto model = split(900, 450);
  model->reset();
  EXPECT_FALSE(model->animating());
  EXPECT_FALSE(model->chosenWidth());
  EXPECT_FALSE(preferences->containsKey(kKey));
}

TEST_F(MasterDetailSplitTest, UnderReducedMotionAResetLandsAtOnce) {
  auto model = split(900, 700);
  model->setProperty("reducedMotion", true);
  model->reset();
  EXPECT_FALSE(model->animating());
  EXPECT_EQ(model->masterWidth(), 450);
  EXPECT_FALSE(model->chosenWidth());
}

TEST_F(MasterDetailSplitTest, ResetAnimatesToHalfThenForgets) {
  auto model = split(900, 700);
  model->resizeTo(600);  // a pending write the reset drops
  model->reset();
  EXPECT_TRUE(model->animating());
  clock.advance(100ms);
  EXPECT_DOUBLE_EQ(model->masterWidth(), 600 + (450 - 600) * 0.875);
  model->reset();  // ignored while running
  model->resizeTo(700);
  clock.advance(100ms);
  EXPECT_FALSE(model->animating());
  EXPECT_FALSE(model->chosenWidth());
  EXPECT_EQ(model->masterWidth(), 450);
  clock.advance(1s);
  EXPECT_FALSE(preferences->containsKey(kKey));
  model->setAvailableWidth(1000);  // half of whatever width comes
  EXPECT_EQ(model->masterWidth(), 500);
}

}  // namespace
