// HalcyScope and HalcyTag items in a real window: registration through the tree, hidden tags
// taking no pointer events, rect capture, and a controller ticking on the scope's frames.

#include "halcy/errors/halcy_error.h"
#include "halcy/flights/scope.h"
#include "quick_frames.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

// Counts the presses that reach it.
class PressCatcher final : public QQuickItem {
 public:
  explicit PressCatcher(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
  }
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

struct ScopeFixture : ::testing::Test {
  QQuickWindow window;
  HalcyScope scope;
  std::vector<QString> reported;
  void SetUp() override {
    window.resize(200, 200);
    scope.setParentItem(window.contentItem());
    scope.setSize({200, 200});
    setHalcyErrorReporter(
        [this](const HalcyError& error, const QString&) { reported.push_back(error.summary()); });
  }
  void TearDown() override { setHalcyErrorReporter(nullptr); }
};

}  // namespace

TEST_F(ScopeFixture, AHiddenTagTakesNoPointerEvents) {
  PressCatcher behind(&scope);
  behind.setSize({200, 200});
  HalcyTag tag(&scope);
  tag.setTagId(QStringLiteral("card"));
  tag.setSize({100, 100});
  PressCatcher inside(tag.contentItem());
  inside.setSize({100, 100});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(inside.presses, 1);
  EXPECT_EQ(behind.presses, 0);

  tag.hideForFlight();
  EXPECT_TRUE(tag.isHidden());
  EXPECT_EQ(tag.contentItem()->opacity(), 0);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(inside.presses, 1);
  EXPECT_EQ(behind.presses, 1);  // the press falls through to what lies behind

  tag.reveal();
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(inside.presses, 2);
  EXPECT_EQ(HalcyTag::hiddenAbove(&inside), false);
  tag.hideForFlight();
  EXPECT_EQ(HalcyTag::hiddenAbove(&inside), true);
}

TEST_F(ScopeFixture, TagsRegisterThroughTheTreeWithStrictIds) {
  auto* first = new HalcyTag(&scope);
  first->setTagId(2);
  HalcyTag text(&scope);
  text.setTagId(QStringLiteral("2"));
  HalcyTag second(&scope);
  second.setTagId(2);
  EXPECT_EQ(reported.size(), 1u);
  HalcyScopeRegistry& registry = scope.registry();
  EXPECT_EQ(registry.tryTagOf(2), first);
  EXPECT_EQ(registry.tryTagOf(QStringLiteral("2")), &text);
  delete first;
  EXPECT_EQ(registry.tryTagOf(2), &second);
  EXPECT_EQ(reported.size(), 1u);

  // A new id moves the registration.
  second.setTagId(3);
  EXPECT_EQ(registry.tryTagOf(2), nullptr);
  EXPECT_EQ(registry.tryTagOf(3), &second);
  // Taken out of the tree, the tag leaves its scope.
  second.setParentItem(nullptr);
  EXPECT_EQ(second.scope(), nullptr);
  EXPECT_EQ(registry.holderOf(3), nullptr);
}

TEST_F(ScopeFixture, ATagMovedUnderAnotherScopeRegistersThere) {
  HalcyScope inner(&scope);
  QQuickItem holder(&scope);
  HalcyTag tag(&holder);
  tag.setTagId(QStringLiteral("row-1"));
  EXPECT_EQ(scope.registry().holderOf(QStringLiteral("row-1")), &tag);
  holder.setParentItem(&inner);  // an ancestor moved: the tag hears of it when it moves itself
  tag.setParentItem(nullptr);
  tag.setParentItem(&holder);
  EXPECT_EQ(tag.scope(), &inner);
  EXPECT_EQ(inner.registry().holderOf(QStringLiteral("row-1")), &tag);
  EXPECT_EQ(scope.registry().holderOf(QStringLiteral("row-1")), nullptr);
}

TEST_F(ScopeFixture, LookupsAndRectCapture) {
  QQuickItem outside;
  EXPECT_EQ(HalcyScope::maybeOf(&outside), nullptr);
  try {
    HalcyScope::of(&outside);
    FAIL() << "no scope expected";
  } catch (const HalcyError& error) {
    EXPECT_EQ(error.summary(), "No HalcyScope found above this context.");
  }
  QQuickItem row(&scope);
  row.setPosition({10, 20});
  HalcyTag tag(&row);
  tag.setPosition({5, 5});
  tag.setSize({40, 30});
  QQuickItem deep(tag.contentItem());
  EXPECT_EQ(HalcyScope::of(&deep), &scope);
  EXPECT_EQ(HalcyTag::of(&deep), &tag);
  EXPECT_EQ(tag.tryCaptureRect(&scope), QRectF(15, 25, 40, 30));
  QObject face;
  tag.attachFace(&face);
  QObject other;
  tag.detachFace(&other);
  EXPECT_EQ(tag.face(), &face);
  tag.detachFace(&face);
  EXPECT_EQ(tag.face(), nullptr);
  tag.setParentItem(nullptr);
  EXPECT_FALSE(tag.tryCaptureRect(&scope));
}

TEST_F(ScopeFixture, AControllerRunsOnTheScopesFrames) {
  window.show();
  int handoffs = 0;
  HalcyController controller(
      FlightSprings::contextMenu(), [&] { ++handoffs; }, scope);
  controller.open();
  ASSERT_TRUE(runUntil([&] { return !controller.isAnimating(); }));
  EXPECT_EQ(controller.progress(), 1);
  controller.close();
  ASSERT_TRUE(runUntil([&] { return !controller.isAnimating(); }));
  EXPECT_EQ(controller.progress(), 0);
  EXPECT_EQ(handoffs, 1);
}
