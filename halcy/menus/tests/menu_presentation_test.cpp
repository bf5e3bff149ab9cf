// The presentation controller: generations, the pending presentation, attachment by identity,
// notifications coalesced out of a frame's build, and silence after dispose.

#include "halcy/menus/menu_presentation.h"

#include <gtest/gtest.h>

#include <deque>

using namespace halcy;

namespace {

struct PresentationFixture : ::testing::Test {
  bool building = false;
  std::deque<std::function<void()>> postFrame;
  int notifications = 0;
  std::unique_ptr<HalcyMenuPresentationController> controller =
      std::make_unique<HalcyMenuPresentationController>();

  void SetUp() override {
    HalcyMenuFrameHooks::install(
        {[this] { return building; },
         [this](std::function<void()> task) { postFrame.push_back(std::move(task)); }});
    controller->addListener([this] { ++notifications; });
  }
  void TearDown() override {
    controller.reset();
    HalcyMenuFrameHooks::install({[] { return false; }, [](std::function<void()>) {}});
  }
  void endFrame() {
    while (!postFrame.empty()) {
      auto task = std::move(postFrame.front());
      postFrame.pop_front();
      task();
    }
  }
};

}  // namespace

TEST(HalcyPending, CompletesOnceAndLateCallbacksRunAtOnce) {
  HalcyPending pending;
  int runs = 0;
  pending.then([&] { ++runs; });
  EXPECT_FALSE(pending.isComplete());
  pending.complete();
  pending.complete();
  EXPECT_EQ(runs, 1);
  pending.then([&] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(PresentationFixture, FreshControllerIsIdleWithACompletePresentation) {
  EXPECT_FALSE(controller->isPresented());
  bool resumed = false;
  controller->presentation().then([&] { resumed = true; });
  EXPECT_TRUE(resumed);
}

TEST_F(PresentationFixture, OpenCallsTheAttachedCallbackOnlyWhileIdle) {
  controller->open();  // nothing attached: nothing happens
  int opens = 0;
  int host = 0;
  controller->attach(&host, [&] { ++opens; });
  controller->open();
  EXPECT_EQ(opens, 1);
  HalcyPending done;
  controller->presented(done);
  controller->open();
  EXPECT_EQ(opens, 1);
  done.complete();
  controller->open();
  EXPECT_EQ(opens, 2);
}

TEST_F(PresentationFixture, OnlyTheNewestPresentationsEndClearsPresented) {
  HalcyPending first;
  HalcyPending second;
  controller->presented(first);
  const HalcyPending firstPresentation = controller->presentation();
  controller->presented(second);
  EXPECT_TRUE(controller->isPresented());
  EXPECT_EQ(notifications, 2);

  bool firstEnded = false;
  firstPresentation.then([&] { firstEnded = true; });
  first.complete();
  EXPECT_TRUE(controller->isPresented());
  EXPECT_TRUE(firstEnded);  // its own awaiters resume even so
  EXPECT_EQ(notifications, 2);

  bool secondEnded = false;
  controller->presentation().then([&] {
    secondEnded = true;
    // The step that clears the flag has run by the time awaiters resume.
    EXPECT_FALSE(controller->isPresented());
  });
  second.complete();
  EXPECT_TRUE(secondEnded);
  EXPECT_EQ(notifications, 3);
}

TEST_F(PresentationFixture, ChangesDuringABuildNotifyOnceAfterTheFrame) {
  building = true;
  HalcyPending done;
  controller->presented(done);
  done.complete();
  controller->presented(HalcyPending());
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(postFrame.size(), 1u);
  building = false;
  endFrame();
  EXPECT_EQ(notifications, 1);
}

TEST_F(PresentationFixture, DetachByAnotherHostIsIgnored) {
  int owner = 0;
  int stranger = 0;
  int opens = 0;
  controller->attach(&owner, [&] { ++opens; });
  controller->detach(&stranger);
  EXPECT_EQ(controller->host(), &owner);
  controller->open();
  EXPECT_EQ(opens, 1);
  controller->detach(&owner);
  EXPECT_EQ(controller->host(), nullptr);
  controller->open();
  EXPECT_EQ(opens, 1);
}

TEST_F(PresentationFixture, NothingAfterDispose) {
  int opens = 0;
  int host = 0;
  controller->attach(&host, [&] { ++opens; });
  HalcyPending done;
  controller->presented(done);
  const int before = notifications;
  controller->dispose();
  done.complete();
  controller->open();
  EXPECT_TRUE(controller->isPresented());
  EXPECT_EQ(notifications, before);
  EXPECT_EQ(opens, 0);
}

TEST_F(PresentationFixture, DeferredNotificationIsDroppedWhenDisposedMeanwhile) {
  building = true;
  controller->presented(HalcyPending());
  controller->dispose();
  endFrame();
  EXPECT_EQ(notifications, 0);
}

TEST_F(PresentationFixture, PresentationEndingAfterTheControllerIsGoneStillCompletes) {
  HalcyPending done;
  controller->presented(done);
  const HalcyPending presentation = controller->presentation();
  controller.reset();
  done.complete();
  EXPECT_TRUE(presentation.isComplete());
}
