#include "core/app/app_exit.h"
#include "tests/support/testing.h"

#include <QCoroFuture>
#include <QGuiApplication>
#include <QPromise>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

// Completes when release is called.
struct Gate {
  Gate() { promise.start(); }
  QCoro::Task<> wait() { co_await promise.future(); }
  void release() { promise.finish(); }
  QPromise<void> promise;
};

class AppExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    window.resize(120, 80);
    window.show();
    exit.watch(&window);
  }

  ManualClock clock;
  AppExit exit{clock};
  QWindow window;
  QStringList ran;
};

TEST_F(AppExitTest, ClosingWaitsForEveryListenerInTurnThenCloses) {
  Gate gate;
  AppExitListener first(
      [&]() -> QCoro::Task<> {
        ran << "first";
        co_await gate.wait();
        ran << "first done";
      },
      exit);
  AppExitListener failing(
      [&]() -> QCoro::Task<> {
        ran << "failing";
        throw std::runtime_error("disk full");
        co_return;
      },
      exit);
  AppExitListener last(
      [&]() -> QCoro::Task<> {
        ran << "last";
        co_return;
      },
      exit);
  window.close();
  // The close is held while the first listener writes.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(ran, QStringList{"first"});
  window.close();  // a second close changes nothing
  gate.release();
  // A failing listener does not keep the others from running.
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
  EXPECT_EQ(ran, (QStringList{"first", "first done", "failing", "last"}));
}

TEST_F(AppExitTest, AListenerGoneBeforeTheCloseIsNotAsked) {
  {
    AppExitListener gone(
        [&]() -> QCoro::Task<> {
          ran << "gone";
          co_return;
        },
        exit);
  }
  window.close();
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
  EXPECT_TRUE(ran.isEmpty());
}

TEST_F(AppExitTest, AStuckListenerIsLeftBehindAfterThePatience) {
  Gate gate;
  AppExitListener stuck([&]() -> QCoro::Task<> { co_await gate.wait(); }, exit);
  window.close();
  clock.advance(AppExit::patience - std::chrono::milliseconds(1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
  gate.release();
}

}  // namespace
