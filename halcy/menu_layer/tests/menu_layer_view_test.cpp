// An open menu on a real window, grabbed at fixed motion times: the card's bounds and the
// highlighted row against the motion's and the layout's numbers, and its keys.

#include "halcy/menu_layer/menu_layer_frame.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/menu_layer/menu_still.h"
#include "halcy/tests/quick_frames.h"

#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

const QColor kBackground(0, 0, 255);

QVariantList sampleEntries() {
  const auto row = [](QString title, QString icon = {}) {
    return QVariantMap{{"title", title}, {"icon", icon}};
  };
  QVariantMap checked = row("Newest first");
  checked.insert("state", "on");
  return {row("Reply", "reply"), row("Forward", "forward"), row("Copy link", "link"),
          QVariantMap{{"section", "Sort"}, {"items", QVariantList{checked, row("Oldest first")}}}};
}

struct MenuWindow {
  QQuickWindow window;
  HalcyMenuStill still;

  MenuWindow() {
    window.setColor(kBackground);
    window.resize(400, 420);
    still.setParentItem(window.contentItem());
    still.setSize({400, 420});
    still.setEntries(sampleEntries());
    still.setSourceRect({20, 20, 44, 44});
    still.setHighlightRow(1);
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }));
  }

  QImage at(double t) {
    still.setTime(t);
    QImage image;
    // The glass host builds its frame in its own polish; grab until two grabs agree.
    EXPECT_TRUE(runUntil([&] {
      QImage next = window.grabWindow();
      const bool same = !image.isNull() && next == image;
      image = next;
      return same;
    }));
    return image.convertToFormat(QImage::Format_RGB32);
  }

  HalcyMenuMotion& motion() { return *still.menuMotion(); }
};

int distance(QRgb a, QColor b) {
  return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()),
                   std::abs(qBlue(a) - b.blue())});
}

// The bounds of every pixel that differs from the background by more than threshold.
QRect inkBounds(const QImage& image, int threshold) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (distance(image.pixel(x, y), kBackground) > threshold) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

}  // namespace

TEST(HalcyMenuLayerView, GrabbedAtFixedMotionTimes) {
  MenuWindow w;

  {
    SCOPED_TRACE("at the press nothing shows yet but a trace of the content");
    const QImage image = w.at(0);
    EXPECT_TRUE(inkBounds(image, 40).isNull()) << "bounds " << inkBounds(image, 40).x();
  }
  {
    SCOPED_TRACE("0.1 s: the glass is growing out of the button");
    const QImage image = w.at(0.1);
    const QRectF menu = w.motion().rootBlob().rect;
    const QRectF button = w.motion().buttonBlob().rect;
    ASSERT_GT(w.motion().progress(), 0.2);
    ASSERT_LT(w.motion().progress(), 0.95);
    const QRect ink = inkBounds(image, 40);
    const QRectF both = menu.united(button);
    EXPECT_NEAR(ink.left(), both.left(), 3);
    // Near a fusion radius of 20 the button's small blob has melted into the menu's glass.
    ASSERT_GT(w.motion().fusionRadius(), 15);
    ASSERT_LT(button.height(), 30);
    EXPECT_NEAR(ink.top(), menu.top(), 3);
    EXPECT_NEAR(ink.right() + 1, both.right(), 3);
    EXPECT_NEAR(ink.bottom() + 1, both.bottom(), 3);
  }
  {
    SCOPED_TRACE("0.5 s: the card and the highlighted row where the layout puts them");
    const QImage image = w.at(0.5);
    const QRectF menu = w.motion().rootBlob().rect;
    const QRect ink = inkBounds(image, 40);
    EXPECT_NEAR(ink.left(), menu.left(), 3);
    EXPECT_NEAR(ink.top(), menu.top(), 3);
    EXPECT_NEAR(ink.right() + 1, menu.right(), 3);
    EXPECT_NEAR(ink.bottom() + 1, menu.bottom(), 3);
    EXPECT_NEAR(menu.width(), 250, 4);

    const auto pill = halcyMenuHighlightPill(*w.motion().root(), 1);
    ASSERT_TRUE(pill);
    const QPointF origin = w.still.layer()->contentOrigin();
    const double scale = w.motion().contentScale();
    const auto place = [&](QPointF p) { return (origin + p * scale).toPoint(); };
    const QRectF r = pill->rect;
    // Left of the titles: inside the pill, then beside it on the card, then the row above.
    const QPoint inPill = place({r.left() + 6, r.center().y()});
    const QPoint beside = place({r.left() - 5, r.center().y()});
    const QPoint above = place({r.left() + 6, r.top() - 8});
    const QColor card = image.pixelColor(beside);
    EXPECT_GT(distance(image.pixel(inPill), card), 8);
    EXPECT_LE(distance(image.pixel(above), card), 3);
    // The pill's top and bottom edges fall where the layout says (past the corner's curve,
    // above and below the icon).
    const QPoint topEdge = place({r.left() + 22, r.top() + 2});
    const QPoint bottomEdge = place({r.left() + 22, r.bottom() - 2});
    EXPECT_LE(distance(image.pixel(place({r.left() + 22, r.top() - 2})), card), 3);
    EXPECT_LE(distance(image.pixel(place({r.left() + 22, r.bottom() + 2})), card), 3);
    EXPECT_GT(distance(image.pixel(topEdge), card), 8);
    EXPECT_GT(distance(image.pixel(bottomEdge), card), 8);
  }
}

TEST(HalcyMenuLayerView, KeysMoveTheHighlightAndChoose) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  w.at(1);
  ASSERT_TRUE(runUntil([&] { return w.still.layer()->hasActiveFocus(); }));
  const int rebuilds = w.still.layer()->rebuilds();
  QTest::keyClick(&w.window, Qt::Key_Down);
  EXPECT_EQ(w.motion().highlightRow(), 0);
  QTest::keyClick(&w.window, Qt::Key_Up);
  EXPECT_EQ(w.motion().highlightRow(), 0);
  QTest::keyClick(&w.window, Qt::Key_Down);
  QTest::keyClick(&w.window, Qt::Key_Down);
  EXPECT_EQ(w.motion().highlightRow(), 2);
  EXPECT_TRUE(runUntil([&] { return w.still.layer()->rebuilds() > rebuilds; }));
  QTest::keyClick(&w.window, Qt::Key_Return);
  w.still.setTime(1.1);
  EXPECT_EQ(w.motion().phase(), HalcyMenuMotion::Phase::closing);
  // A closing menu takes no keys.
  QTest::keyClick(&w.window, Qt::Key_Up);
  EXPECT_EQ(w.motion().highlightRow(), 2);
}

TEST(HalcyMenuLayerView, MovingWithinARowDoesNotRedrawTheRows) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  w.at(1);
  const QPointF origin = w.still.layer()->contentOrigin();
  const QRectF row = w.motion().root()->targets[1].rect;
  QTest::mousePress(&w.window, Qt::LeftButton, {}, (origin + row.center()).toPoint());
  EXPECT_EQ(w.motion().highlightRow(), 1);
  ASSERT_TRUE(runUntil([&] { return !w.still.layer()->structure() ||
                                    w.still.layer()->structure()->highlightRow == 1; }));
  w.window.grabWindow();
  const int rebuilds = w.still.layer()->rebuilds();
  QTest::mouseMove(&w.window, (origin + row.center() + QPointF(40, 4)).toPoint());
  w.window.grabWindow();
  EXPECT_EQ(w.still.layer()->rebuilds(), rebuilds);
  QTest::mouseMove(&w.window, (origin + w.motion().root()->targets[2].rect.center()).toPoint());
  w.window.grabWindow();
  EXPECT_EQ(w.motion().highlightRow(), 2);
  EXPECT_GT(w.still.layer()->rebuilds(), rebuilds);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {},
                      (origin + w.motion().root()->targets[2].rect.center()).toPoint());
}

TEST(HalcyMenuLayerView, WithoutAMotionTheLayerIsEmpty) {
  QQuickWindow window;
  window.setColor(kBackground);
  window.resize(200, 200);
  HalcyMenuLayerView layer(window.contentItem());
  layer.setSize({200, 200});
  window.show();
  ASSERT_TRUE(runUntil([&] { return window.isExposed(); }));
  EXPECT_TRUE(inkBounds(window.grabWindow().convertToFormat(QImage::Format_RGB32), 3).isNull());
  EXPECT_FALSE(layer.frame());
}
