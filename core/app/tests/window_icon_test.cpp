// The windows' icon is set once the first window has drawn its first frame, not before it, and
// every window of the process has it then: the one that drew and any shown later.

#include "core/app/app_icon.h"
#include "tests/support/frame_waits.h"
#include "tests/support/testing.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <atomic>

#include <gtest/gtest.h>

namespace {

bool hasEverySize(const QIcon& icon) {
  const QList<QSize> sizes = icon.availableSizes();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    if (!sizes.contains(QSize(side, side))) return false;
  }
  return true;
}

TEST(WindowIconTest, SetAfterTheFirstFrameOnEveryWindow) {
  ASSERT_TRUE(QGuiApplication::windowIcon().isNull());
  QQuickWindow window;
  window.resize(120, 80);
  // Whether the icon was there as the first frame was swapped, read on the thread that swaps it.
  std::atomic<int> iconAtFirstFrame{-1};
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&iconAtFirstFrame] {
        int unread = -1;
        iconAtFirstFrame.compare_exchange_strong(unread,
                                                 QGuiApplication::windowIcon().isNull() ? 0 : 1);
      },
      Qt::DirectConnection);
  lyrette::setApplicationIconAfterFirstFrame(window);
  window.show();
  EXPECT_TRUE(window.icon().isNull()) << "set before the first frame";

  ASSERT_TRUE(lyrette::testing::waitForFrames(window, 1));
  // The pictures decode on a worker meanwhile.
  ASSERT_TRUE(lyrette::testing::waitUntil([&window] { return !window.icon().isNull(); }));
  EXPECT_EQ(iconAtFirstFrame.load(), 0) << "the first frame waited for the icon";
  EXPECT_TRUE(hasEverySize(window.icon()));

  QQuickWindow later;
  later.show();
  EXPECT_TRUE(hasEverySize(later.icon()));
  QGuiApplication::setWindowIcon({});
}

}  // namespace
