// The focus marks' tracker. First among the items tests, so that nothing has asked for the
// tracker before.

#include "halcy/controls/focus_highlight.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

using namespace halcy;

TEST(HalcyFocusHighlightTest, WatchesFromTheStartOfTheRun) {
  // There before any view asks for it, the marks showing until a pointer presses.
  auto* tracker = QCoreApplication::instance()->findChild<HalcyFocusHighlight*>();
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(tracker->keyboard());
  QWindow window;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                    Qt::LeftButton, {});
  QCoreApplication::sendEvent(&window, &press);
  EXPECT_FALSE(tracker->keyboard());
  // Then the first key that moves the focus is heard.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &tab);
  EXPECT_TRUE(tracker->keyboard());
}
