#include "core/widgets/panes/sidebar_model.h"
#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

const QString kMode = QString::fromLatin1(SidebarModel::kModeKey);
const QString kWidth = QString::fromLatin1(SidebarModel::kWidthKey);

class SidebarModelTest : public ::testing::Test {
 protected:
  void SetUp() override { preferences = run(PreferenceStore::open(path())); }
  QString path() const { return dir.filePath("preferences.json"); }

  // A loaded sidebar in a window of the given width, no paddings.
  std::unique_ptr<SidebarModel> sidebar(qreal windowWidth = 1400) {
    auto model = std::make_unique<SidebarModel>(preferences, clock);
    model->setWindowWidth(windowWidth);
    model->load();
    return model;
  }
  void drag(SidebarModel& model, qreal dx) {
    model.dragStart(1000);
    model.dragUpdate(1000 + dx);
    model.dragEnd();
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
};

TEST_F(SidebarModelTest, StoredValuesAreReadOnceAndClamped) {
  struct Case {
    std::optional<QString> mode;
    std::optional<double> width;
    bool icon;
    qreal textWidth;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false, 220},
      {QStringLiteral("text"), 400.0, false, 320},
      {std::nullopt, 100.0, false, 140},
      {QStringLiteral("icon"), std::nullopt, true, 220},
      {QStringLiteral("Icon"), 200.0, false, 200},
      {QStringLiteral("rail"), std::nullopt, false, 220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode.value_or("-").toStdString() + " " + std::to_string(c.width.value_or(-1)));
    run(preferences->clear());
    if (c.mode) run(preferences->setString(kMode, *c.mode));
    if (c.width) run(preferences->setDouble(kWidth, *c.width));
    auto model = sidebar();
    EXPECT_EQ(model->iconMode(), c.icon);
    EXPECT_EQ(model->textWidth(), c.textWidth);
    run(preferences->setString(kMode, c.icon ? "text" : "icon"));
    model->load();  // a second load reads nothing
    EXPECT_EQ(model->iconMode(), c.icon);
  }
}

TEST_F(SidebarModelTest, CapFollowsTheWindowAndTheHinge) {
  struct Case {
    qreal window, left, right;
    std::optional<qreal> hingeLeft;
    qreal cap;
  };
  const Case cases[] = {
      {600, 0, 0, std::nullopt, 280},   {1400, 0, 0, std::nullopt, 320},
      {600, 10, 10, std::nullopt, 260}, {1400, 0, 0, 400.0, 120},
      {1400, 20, 0, 400.0, 100},        {300, 0, 0, std::nullopt, 56},
      {1400, 0, 0, 100.0, 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    auto model = sidebar(c.window);
    model->setLeftPadding(c.left);
    model->setRightPadding(c.right);
    if (c.hingeLeft) model->setVerticalHinge(*c.hingeLeft, *c.hingeLeft + 20);
    EXPECT_EQ(model->cap(), c.cap);
  }
  // A stored 320 in a window of 600 shows as 280.
  run(preferences->setDouble(kWidth, 320));
  auto model = sidebar(600);
  EXPECT_EQ(model->textWidth(), 320);
  EXPECT_EQ(model->visibleWidth(), 280);
  EXPECT_EQ(model->contentWidth(), 320);
}

TEST_F(SidebarModelTest, LayoutGrowsOverThePaddingAndPassesAHingeInsideTheContent) {
  auto model = sidebar(1400);
  model->setLeftPadding(20);
  model->setRightPadding(10);
  EXPECT_EQ(model->visibleWidth(), 240);
  EXPECT_EQ(model->dividerX(), 234);
  EXPECT_EQ(model->targetEdge(), 240);
  EXPECT_EQ(model->contentWidth(), 1400 - 240 - 10);

  model->setVerticalHinge(900, 920);
  ASSERT_TRUE(model->hasContentHinge());
  EXPECT_EQ(model->contentHingeLeft(), 660);
  EXPECT_EQ(model->contentHingeRight(), 680);
  model->setVerticalHinge(1385, 1395);  // reaches into the right padding
  EXPECT_FALSE(model->hasContentHinge());

  // Half-way through hiding, the padding is covered in proportion to the width.
  model->clearVerticalHinge();
  model->setShown(false);
  clock.advance(100ms);
  const qreal w = 220 * (1 - 0.875);
  EXPECT_DOUBLE_EQ(model->currentWidth(), w);
  EXPECT_DOUBLE_EQ(model->visibleWidth(), w + w / 220 * 20);
  EXPECT_DOUBLE_EQ(model->sidebarLayoutWidth(), 240);
  clock.advance(100ms);
  EXPECT_FALSE(model->animating());
  EXPECT_EQ(model->visibleWidth(), 0);
  EXPECT_EQ(model->targetEdge(), 20);
  EXPECT_EQ(model->contentWidth(), 1400 - 30);
}

TEST_F(SidebarModelTest, DraggingTheDividerResizesAndSnapsBetweenModes) {
  struct Case {
    bool icon;
    qreal textWidth;
    qreal dx;
    bool endsIcon;
    qreal endsTextWidth;
  };
  const Case cases[] = {
      {false, 140, -49, false, 140}, {false, 140, -50, true, 140},   {false, 220, 30, false, 250},
      {false, 220, 500, false, 320}, {false, 220, -100, false, 140}, {true, 200, 49, true, 200},
      {true, 200, 50, false, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.textWidth) + " by " + std::to_string(c.dx));
    run(preferences->clear());
    run(preferences->setString(kMode, c.icon ? "icon" : "text"));
    run(preferences->setDouble(kWidth, c.textWidth));
    auto model = sidebar();
    drag(*model, c.dx);
    clock.advance(1s);
    EXPECT_EQ(model->iconMode(), c.endsIcon);
    EXPECT_EQ(model->textWidth(), c.endsTextWidth);
  }
}

TEST_F(SidebarModelTest, AWindowTooNarrowForTextStillKeepsTextAtLeast140) {
  auto model = sidebar(400);  // cap 80
  model->dragStart(0);
  model->dragUpdate(300);
  model->dragEnd();
  EXPECT_EQ(model->textWidth(), 140);
  EXPECT_EQ(model->visibleWidth(), 80);
  clock.advance(300ms);
  EXPECT_EQ(preferences->getDouble(kWidth), 140.0);
}

TEST_F(SidebarModelTest, ASnapAnimatesFor200msAndTheDragGoesOnFromTheNewWidth) {
  run(preferences->setString(kMode, "icon"));
  run(preferences->setDouble(kWidth, 200));
  auto model = sidebar();
  model->dragStart(0);
  model->dragUpdate(50);
  EXPECT_FALSE(model->iconMode());
  EXPECT_TRUE(model->animating());
  clock.advance(100ms);
  EXPECT_DOUBLE_EQ(model->currentWidth(), 56 + (200 - 56) * 0.875);
  model->dragUpdate(80);  // ignored while the snap runs, but remembered as the last x
  EXPECT_EQ(model->textWidth(), 200);
  clock.advance(100ms);
  EXPECT_FALSE(model->animating());
  EXPECT_EQ(model->currentWidth(), 200);
  model->dragUpdate(110);
  EXPECT_EQ(model->textWidth(), 230);
  model->dragEnd();
}

TEST_F(SidebarModelTest, WritesOnceEach300msBurst) {
  auto model = sidebar();
  drag(*model, 30);
  clock.advance(299ms);
  drag(*model, 10);
  clock.advance(299ms);
  EXPECT_FALSE(preferences->containsKey(kMode));
  EXPECT_FALSE(preferences->containsKey(kWidth));
  clock.advance(1ms);
  EXPECT_EQ(preferences->getString(kMode), "text");
  EXPECT_EQ(preferences->getDouble(kWidth), 260.0);
  EXPECT_EQ(clock.pendingTimers(), 0);
  // What was written is what a later start reads.
  EXPECT_TRUE(
      waitUntil([&] { return run(PreferenceStore::open(path()))->getDouble(kWidth) == 260.0; }));
}

TEST_F(SidebarModelTest, ADragEndingInIconModeStoresOnlyTheMode) {
  auto model = sidebar();
  drag(*model, -200);
  clock.advance(300ms);
  EXPECT_EQ(preferences->getString(kMode), "icon");
  EXPECT_FALSE(preferences->containsKey(kWidth));
}

TEST_F(SidebarModelTest, CancelledDragsHiddenSidebarsAndClosedViewsWriteNothing) {
  {
    auto model = sidebar();
    model->dragStart(0);
    model->dragUpdate(40);
    model->dragCancel();
    clock.advance(1s);
    model->dragStart(0);
    model->setShown(false);  // hiding cancels the drag
    EXPECT_FALSE(model->dragging());
    model->dragEnd();
    model->setShown(true);
    drag(*model, 40);
    model = nullptr;  // closed within the write delay
  }
  clock.advance(1s);
  EXPECT_TRUE(preferences->keys().isEmpty());
}

TEST_F(SidebarModelTest, ResetAnimatesTo220AndForgetsTheStoredKeys) {
  {
    run(preferences->setString(kMode, "text"));
    auto model = sidebar();
    model->reset();  // already text at 220: nothing at all
    EXPECT_FALSE(model->animating());
    EXPECT_TRUE(preferences->containsKey(kMode));
  }
  run(preferences->setString(kMode, "icon"));
  run(preferences->setDouble(kWidth, 300));
  auto model = sidebar();
  drag(*model, 70);  // snaps to text and schedules a write
  clock.advance(200ms);
  model->reset();
  EXPECT_TRUE(model->animating());
  EXPECT_FALSE(preferences->containsKey(kMode));
  EXPECT_FALSE(preferences->containsKey(kWidth));
  clock.advance(1s);  // the earlier write was dropped
  EXPECT_FALSE(model->iconMode());
  EXPECT_EQ(model->currentWidth(), 220);
  EXPECT_TRUE(waitUntil([&] { return run(PreferenceStore::open(path()))->keys().isEmpty(); }));
}

}  // namespace
