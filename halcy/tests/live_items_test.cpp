// Live items in a real offscreen window on the software scene graph: what an equal write costs
// (nothing), what a move costs (one polish), and when bindings listen.

#include "halcy/live/first_content.h"
#include "halcy/live/live_decorated_box.h"
#include "halcy/live/live_stack.h"
#include "halcy/live/live_views.h"
#include "halcy/tests/manual_notifier.h"
#include "halcy/tests/quick_frames.h"

#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace halcy;
using halcy::testing::runUntil;
using halcy::testing::Tick;

namespace {

// Counts polishes by hooking updatePolish, which Qt Quick calls only for items that asked for a
// polish. The call to the base class has to stay, since the stack does its own polish work there.
class CountingStack final : public HalcyLiveStack {
 public:
  int polishes = 0;

 protected:
  void updatePolish() override {
    ++polishes;
    HalcyLiveStack::updatePolish();
  }
};

// The same counter for the centring item, used to tell a plain move from a new layout.
class CountingCenter final : public HalcyLiveCenter {
 public:
  int polishes = 0;

 protected:
  void updatePolish() override {
    ++polishes;
    HalcyLiveCenter::updatePolish();
  }
};

// A window that renders a frame synchronously on demand (polish, sync, render).
struct Scene {
  // The window is never shown by this type itself; grabWindow can render it anyway. A test that
  // needs a shown window calls show() on its own.
  QQuickWindow window;
  Scene() { window.resize(400, 300); }
  QQuickItem* root() { return window.contentItem(); }
  void frame() { window.grabWindow(); }
  // The position is in window coordinates, which match the scene coordinates the tests reason in.
  void click(QPoint at) { QTest::mouseClick(&window, Qt::LeftButton, {}, at); }
};

// A red box that counts the presses it accepts.
class PressedBox final : public QQuickPaintedItem {
 public:
  int presses = 0;
  // A QQuickItem accepts no mouse buttons by default, so without this the box would get no presses
  // and the hit tests would count nothing.
  PressedBox() { setAcceptedMouseButtons(Qt::LeftButton); }
  void paint(QPainter* painter) override { painter->fillRect(boundingRect(), Qt::red); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

}  // namespace

TEST(HalcyLiveStack, OneRelayoutForManyMovesNoneForNoMoves) {
  Scene scene;
  Tick channel;
  CountingStack stack;
  stack.setSize(QSizeF(400, 300));
  HalcyValueNotifier<QRectF> rects[3] = {HalcyValueNotifier<QRectF>(QRectF(0, 0, 10, 10)),
                                         HalcyValueNotifier<QRectF>(QRectF(20, 0, 10, 10)),
                                         HalcyValueNotifier<QRectF>(QRectF(40, 0, 10, 10))};
  QQuickItem children[3];
  for (int i = 0; i < 3; ++i) {
    children[i].setParentItem(&stack);
    stack.setLiveRect(&children[i], &rects[i]);
  }
  stack.bind(&channel);
  EXPECT_EQ(channel.listenerCount(), 0);  // detached: no listener

  stack.setParentItem(scene.root());
  EXPECT_EQ(channel.listenerCount(), 1);
  scene.frame();
  // The baselines are taken after the first frame, so the checks below measure only what each
  // later step adds.
  const int polishes = stack.polishes;
  const int relayouts = stack.relayouts();
  EXPECT_EQ(children[1].position(), QPointF(20, 0));

  channel.fire();  // nothing moved
  // Rendering after the fire gives a wrongly requested polish the chance to run and be counted.
  scene.frame();
  EXPECT_EQ(stack.relayouts(), relayouts);
  EXPECT_EQ(stack.polishes, polishes);

  // Three children move in one frame: one relayout.
  rects[0].setValue(QRectF(1, 1, 10, 10));
  rects[1].setValue(QRectF(21, 1, 12, 10));
  rects[2].setValue(QRectF(41, 1, 10, 14));
  channel.fire();
  scene.frame();
  // Three changed rects and one fire make one relayout and one polish, and the frame that follows
  // shows all the new positions and sizes.
  EXPECT_EQ(stack.relayouts(), relayouts + 1);
  EXPECT_EQ(stack.polishes, polishes + 1);
  EXPECT_EQ(children[1].position(), QPointF(21, 1));
  EXPECT_EQ(children[1].size(), QSizeF(12, 10));
  EXPECT_EQ(children[2].size(), QSizeF(10, 14));

  stack.setParentItem(nullptr);
  EXPECT_EQ(channel.listenerCount(), 0);
}

TEST(HalcyLiveStack, RightOrBottomSetChildIsReplacedAndAttachPlaces) {
  Tick channel;
  HalcyLiveStack stack;
  stack.setSize(QSizeF(100, 100));
  HalcyValueNotifier<QRectF> rect(QRectF(5, 5, 10, 10));
  QQuickItem child;
  child.setParentItem(&stack);
  stack.setLiveRect(&child, &rect);
  // The fields are left, top, right, bottom, width and height. This overwrites what the live rect
  // describes with a child held from the right and bottom.
  stack.setPositioned(&child, {std::nullopt, std::nullopt, 3.0, 4.0, 10.0, 10.0});
  stack.bind(&channel);
  // Read after the binding, so that the single relayout expected below belongs to the attach
  // alone.
  const int relayouts = stack.relayouts();

  // Binding does not place; attaching does, and right/bottom force a re-place.
  Scene scene;
  stack.setParentItem(scene.root());
  EXPECT_EQ(stack.relayouts(), relayouts + 1);
  const auto placed = stack.positionedOf(&child);
  ASSERT_TRUE(placed);
  // The live rect wins: left is 5 again, and both right and bottom are cleared instead of being
  // kept beside it.
  EXPECT_EQ(placed->left, 5.0);
  EXPECT_FALSE(placed->right.has_value());
  EXPECT_FALSE(placed->bottom.has_value());
}

TEST(HalcyLiveStack, ChildrenHeldByTheEdgesFollowTheStacksSize) {
  Scene scene;
  HalcyLiveStack outer;
  outer.setSize(QSizeF(100, 50));
  HalcyLiveStack inner;
  inner.setParentItem(&outer);
  // Four edges at 0 and no width or height make the child fill its stack. The inner stack does the
  // same for its own child, so the size passes through two levels.
  outer.setPositioned(&inner, {0.0, 0.0, 0.0, 0.0, std::nullopt, std::nullopt});
  QQuickItem child;
  child.setParentItem(&inner);
  inner.setPositioned(&child, {0.0, 0.0, 0.0, 0.0, std::nullopt, std::nullopt});
  outer.setParentItem(scene.root());
  scene.frame();
  EXPECT_EQ(child.size(), QSizeF(100, 50));
  // A stack sized after its children were placed places them again, nested stacks too.
  outer.setSize(QSizeF(300, 62));
  // A single frame has to carry the new size from the outer stack through the inner one to the
  // child.
  scene.frame();
  EXPECT_EQ(inner.size(), QSizeF(300, 62));
  EXPECT_EQ(child.size(), QSizeF(300, 62));
}

TEST(HalcyLiveStack, TemplateReturningTheSameValuesDoesNotRelayout) {
  Scene scene;
  Tick sync;
  CountingStack stack;
  stack.setSize(QSizeF(200, 200));
  stack.setParentItem(scene.root());
  QQuickItem child;
  child.setParentItem(&stack);
  double left = 10;
  // The template captures `left` by reference and is evaluated again on each fire, so the test
  // changes the result by changing the variable.
  stack.setLiveTemplate(&child, &sync, [&] {
    return HalcyLivePositioned{left, 0.0, std::nullopt, 20.0, 30.0, std::nullopt};
  });
  scene.frame();
  EXPECT_EQ(child.position(), QPointF(10, 0));
  // The height follows from the stack: 200 - 0 - 20 = 180.
  EXPECT_EQ(child.height(), 180);  // top and bottom set, no height
  const int relayouts = stack.relayouts();
  sync.fire();
  EXPECT_EQ(stack.relayouts(), relayouts);
  left = 12;
  sync.fire();
  // The relayout is counted at the fire already, but the child's position is read only after the
  // next frame.
  EXPECT_EQ(stack.relayouts(), relayouts + 1);
  scene.frame();
  EXPECT_EQ(child.x(), 12);
}

TEST(HalcyLiveBinding, ADetachedItemAddsNoListenerAndAttachApplies) {
  HalcyValueNotifier<QColor> color(Qt::red);
  HalcyLiveColoredBox box;
  box.bind(&color, [&] { return color.value(); });
  EXPECT_EQ(box.color(), QColor(Qt::red));  // bindLive applies at once
  EXPECT_EQ(color.listenerCount(), 0);

  color.setValue(Qt::blue);
  EXPECT_EQ(box.color(), QColor(Qt::red));  // not listening while detached

  Scene scene;
  box.setParentItem(scene.root());
  EXPECT_EQ(color.listenerCount(), 1);
  EXPECT_EQ(box.color(), QColor(Qt::blue));  // attach caught up

  box.setParentItem(nullptr);
  EXPECT_EQ(color.listenerCount(), 0);
}

TEST(HalcyLiveBinding, AnItemMadeUnderAParentInAWindowAttachesByItsFirstPolish) {
  Scene scene;
  HalcyValueNotifier<QColor> color(Qt::red);
  // The parent is given in the constructor, while a virtual call cannot yet reach the derived
  // class, so the item may miss that it entered a window. The first frame is what guarantees the
  // attachment, which is why the checks come after it.
  HalcyLiveColoredBox box(scene.root());
  box.bind(&color, [&] { return color.value(); });
  HalcyLiveDecoratedBox decorated(scene.root());
  HalcyValueNotifier<HalcyBoxDecoration> decoration(HalcyBoxDecoration{.color = Qt::red});
  decorated.bind(&decoration);
  scene.frame();
  EXPECT_TRUE(box.binding().isAttached());
  EXPECT_EQ(color.listenerCount(), 1);
  EXPECT_TRUE(decorated.binding().isAttached());
  color.setValue(Qt::blue);
  EXPECT_EQ(box.color(), QColor(Qt::blue));
  decoration.setValue(HalcyBoxDecoration{.color = Qt::green});
  EXPECT_EQ(decorated.decoration().color, QColor(Qt::green));
}

TEST(HalcyLiveBinding, AnAttachedItemOutlivingItsListenableLetsGoSafely) {
  Scene scene;
  HalcyLiveColoredBox box;
  box.setParentItem(scene.root());
  {
    HalcyValueNotifier<QColor> color(Qt::red);
    box.bind(&color, [&] { return color.value(); });
    EXPECT_EQ(color.listenerCount(), 1);
  }
  // The listener went with the notifier; detaching must not reach into it.
  box.setParentItem(nullptr);
  // The box keeps the last colour it was given, even though the notifier that supplied it no
  // longer exists.
  EXPECT_EQ(box.color(), QColor(Qt::red));
}

TEST(HalcyLiveColoredBox, EqualColourCostsNothingAndTransparentPaintsNoFill) {
  Scene scene;
  HalcyValueNotifier<QColor> color(QColor(0, 0, 0, 128));
  HalcyLiveColoredBox box;
  box.setSize(QSizeF(50, 50));
  box.setParentItem(scene.root());
  box.bind(&color, [&] { return color.value(); });
  scene.frame();
  const int paints = box.paints();
  const int repaints = box.repaints();

  // The equal colour arrives by both routes: through the notifier, which stays silent on an equal
  // value, and by a direct call, where the box itself has to notice.
  color.setValue(QColor(0, 0, 0, 128));
  box.setColor(QColor(0, 0, 0, 128));
  scene.frame();
  EXPECT_EQ(box.paints(), paints);
  EXPECT_EQ(box.repaints(), repaints);

  color.setValue(QColor(0, 0, 0, 0));
  scene.frame();
  // One more paint is needed to take away the old fill, although the new colour draws nothing.
  EXPECT_EQ(box.paints(), paints + 1);
  EXPECT_FALSE(box.paintsFill());
  // The point lies inside the 50 x 50 box, so an opaque pixel there comes from the window behind
  // it.
  EXPECT_EQ(scene.window.grabWindow().pixelColor(10, 10).alpha(), 255);  // window clear colour
}

TEST(HalcyLiveCenter, MovesWithoutRelayoutUnlessTheConstraintsChange) {
  Scene scene;
  CountingCenter center;
  center.setSize(QSizeF(400, 300));
  QQuickItem child;
  child.setImplicitWidth(20);
  child.setImplicitHeight(10);
  child.setParentItem(&center);
  center.setParentItem(scene.root());
  center.setRect(QRectF(0, 0, 100, 50));
  scene.frame();
  // The child takes its implicit size of 20 x 10 and is centred: (100 - 20) / 2 = 40 and (50 - 10)
  // / 2 = 20.
  EXPECT_EQ(child.position(), QPointF(40, 20));
  const int polishes = center.polishes;

  center.setRect(QRectF(30, 30, 100, 50));  // moved, same size
  scene.frame();
  // The size is unchanged, so the earlier layout still holds and only the offset is added: 30 + 40
  // = 70 and 30 + 20 = 50.
  EXPECT_EQ(center.polishes, polishes);
  EXPECT_EQ(child.position(), QPointF(70, 50));

  center.setRect(QRectF(30, 30, 10, 5));  // smaller than the child: relayout
  scene.frame();
  EXPECT_EQ(center.polishes, polishes + 1);
  // A rect of 10 x 5 cannot hold 20 x 10, so the child is cut down to the rect and needs a layout.
  EXPECT_EQ(child.size(), QSizeF(10, 5));

  // While the hold answers true, even a change of size asks for no polish.
  center.setHoldLayout([] { return true; });
  center.setRect(QRectF(0, 0, 200, 200));
  scene.frame();
  EXPECT_EQ(center.polishes, polishes + 1);
}

TEST(HalcyLiveCenter, ConstraintsTable) {
  const QSizeF fixed(40, 40);
  // Once one side of the rect is below the fixed size, the whole rect is the limit: 30 x 100 stays
  // 30 x 100 and is not cut to 30 x 40.
  EXPECT_EQ(halcyLiveCenterConstraints(QRectF(0, 0, 30, 100), fixed).maximum, QSizeF(30, 100));
  EXPECT_EQ(halcyLiveCenterConstraints(QRectF(0, 0, 100, 30), fixed).maximum, QSizeF(100, 30));
  EXPECT_EQ(halcyLiveCenterConstraints(QRectF(0, 0, 40, 40), fixed).maximum, fixed);
  // Without a fixed size the rect itself is the limit.
  EXPECT_EQ(halcyLiveCenterConstraints(QRectF(0, 0, 90, 90), std::nullopt).maximum, QSizeF(90, 90));
}

TEST(HalcyLiveTransform, EqualMatrixCostsNothing) {
  Scene scene;
  Tick tick;
  QQuickItem item;
  item.setSize(QSizeF(10, 10));
  item.setParentItem(scene.root());
  auto* transform = new HalcyLiveTransform(&item);
  double scale = 1.0;
  // `scale` is captured by reference, so each tick builds the matrix from its current value. At 1
  // the result is the identity, equal to the matrix at rest, and no update is counted.
  transform->bind(&tick, [&](QMatrix4x4& m) { m.scale(scale, scale); });
  transform->attachTo(&item);
  EXPECT_EQ(transform->updates(), 0);  // identity at rest
  tick.fire();
  EXPECT_EQ(transform->updates(), 0);
  scale = 2;
  tick.fire();
  EXPECT_EQ(transform->updates(), 1);
  // With no alignment set, scaling is about the top left corner: 5 * 2 = 10.
  EXPECT_EQ(item.mapToScene(QPointF(5, 5)), QPointF(10, 10));
  tick.fire();
  EXPECT_EQ(transform->updates(), 1);

  // About the centre, the centre stays put.
  transform->setAlignment(QPointF(0.5, 0.5));
  EXPECT_EQ(item.mapToScene(QPointF(5, 5)), QPointF(5, 5));
  // The centre of the 10 x 10 item is 5, so 10 maps to 5 + (10 - 5) * 2 = 15.
  EXPECT_EQ(item.mapToScene(QPointF(10, 10)), QPointF(15, 15));
  item.setSize(QSizeF(20, 20));
  // The new size moves the centre to 10, and the transform follows without a tick; a stale centre
  // of 5 would give 15 here.
  EXPECT_EQ(item.mapToScene(QPointF(10, 10)), QPointF(10, 10));
}

// A 200 x 200 live window at the scene's origin.
struct WindowScene {
  // Declared before the live window so that it is destroyed after it.
  Scene scene;
  HalcyLiveWindow window;
  WindowScene() {
    window.setSize(QSizeF(200, 200));
    window.setParentItem(scene.root());
  }
};

TEST(HalcyLiveWindow, MovesAndClipsWithoutRelayout) {
  WindowScene fixture;
  HalcyLiveWindow& window = fixture.window;
  QQuickItem content;
  content.setParentItem(window.content());
  window.follow(QRectF(10, 10, 50, 50), true);
  EXPECT_EQ(window.cornerMoves(), 1);
  EXPECT_EQ(content.mapToItem(&window, QPointF(0, 0)), QPointF(10, 10));
  // The content keeps the full 200 x 200 of the item and not the 50 x 50 of the followed rect.
  // That is why a change of the rect needs no layout.
  EXPECT_EQ(content.size(), QSizeF(200, 200));
  EXPECT_TRUE(window.clips());

  window.follow(QRectF(10, 10, 50, 50), true);
  window.follow(QRectF(10, 10, 80, 50), true);  // size only: no corner move
  EXPECT_EQ(window.cornerMoves(), 1);
  // Clipping is switched by the second argument alone; the rect is the same as before.
  window.follow(QRectF(10, 10, 80, 50), false);
  EXPECT_FALSE(window.clips());
  EXPECT_EQ(window.relayouts(), 0);
}

// Content larger than the window is hit only inside the window, clipped or not; it paints
// outside the window only while the window does not clip.
TEST(HalcyLiveWindow, IsHitOnlyInsideItsWindow) {
  for (const bool clips : {false, true}) {
    SCOPED_TRACE(clips ? "clipped" : "unclipped");
    WindowScene fixture;
    Scene& scene = fixture.scene;
    HalcyLiveWindow& window = fixture.window;
    PressedBox content;
    content.setParentItem(window.content());
    window.follow(QRectF(10, 10, 50, 50), clips);
    scene.window.show();
    scene.frame();

    // The content starts at the window's corner and reaches (210, 210) in the scene.
    scene.click(QPoint(150, 150));
    EXPECT_EQ(content.presses, 0);
    scene.click(QPoint(5, 5));
    EXPECT_EQ(content.presses, 0);
    scene.click(QPoint(30, 30));
    EXPECT_EQ(content.presses, 1);

    const QImage image = scene.window.grabWindow();
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    // The comparison covers both rounds: red must show here when the window does not clip and must
    // not show when it does.
    EXPECT_EQ(image.pixelColor(150, 150) == QColor(Qt::red), !clips);
  }
}

namespace {

// A shown window, drawing its frames as the app's does.
struct ShownWindow {
  QQuickWindow window;
  ShownWindow() {
    window.resize(200, 150);
    window.show();
  }
  bool frame() {
    // update() only requests a frame, so the event loop has to run until the swap. The result is
    // false if none comes within 3 seconds, which the callers assert on.
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.update();
    return swapped.wait(3000);
  }
};

}  // namespace

TEST(HalcyFirstContent, WorkWaitsForAFrameDrawnWithNoHoldThenRunsAPieceATurnInOrder) {
  ShownWindow scene;
  HalcyFirstContent* content = HalcyFirstContent::of(&scene.window);
  // There is one object per window, so separate parts of a program asking for it share the same
  // holds and queue.
  EXPECT_EQ(HalcyFirstContent::of(&scene.window), content);
  QObject rows;  // a page whose rows are loading
  content->hold(&rows);
  QStringList ran;
  auto gone = std::make_unique<QObject>();
  content->afterShown(&scene.window, [&] {
    ran << "pages";
    // What arrives meanwhile (input) comes before the next piece.
    QMetaObject::invokeMethod(
        &scene.window, [&] { ran << "input"; }, Qt::QueuedConnection);
  });
  // The first argument ties the work to an object. That object is destroyed before the hold ends,
  // so this piece must be dropped.
  content->afterShown(gone.get(), [&] { ran << "gone"; });
  content->afterShown(&scene.window, [&] { ran << "warm-up"; });
  gone.reset();
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(scene.frame());
  // Lets queued work run, so that an empty list means the work was held back and not merely still
  // waiting for its turn.
  QCoreApplication::processEvents();
  EXPECT_FALSE(content->shown());
  EXPECT_TRUE(ran.isEmpty());

  content->release(&rows);
  ASSERT_TRUE(scene.frame());
  ASSERT_TRUE(runUntil([&] { return ran.size() == 3; }));
  EXPECT_TRUE(content->shown());
  // The input posted by the first piece comes before the warm-up, which shows that the pieces do
  // not run back to back in one turn.
  EXPECT_EQ(ran, (QStringList{"pages", "input", "warm-up"}));
  // Once shown, a hold does nothing and later work runs without a frame.
  content->hold(&rows);
  content->afterShown(&scene.window, [&] { ran << "later"; });
  // No frame is requested here; turning the event loop is enough for work added after the content
  // was shown.
  ASSERT_TRUE(runUntil([&] { return ran.size() == 4; }));
}

TEST(HalcyFirstContent, AHolderThatGoesReleasesAndAHoldThatHangsEndsAfterTheLongestWait) {
  {
    ShownWindow scene;
    HalcyFirstContent* content = HalcyFirstContent::of(&scene.window);
    auto holder = std::make_unique<QObject>();
    content->hold(holder.get());
    ASSERT_TRUE(scene.frame());
    QCoreApplication::processEvents();
    EXPECT_FALSE(content->shown());
    // Destroying the holder counts as its release, but a frame drawn after it is still needed.
    holder.reset();
    ASSERT_TRUE(scene.frame());
    EXPECT_TRUE(runUntil([&] { return content->shown(); }));
  }
  ShownWindow scene;
  HalcyFirstContent* content = HalcyFirstContent::of(&scene.window);
  content->setLongestWait(100);
  QObject hanging;
  // This hold is neither released nor destroyed before the check, so only the longest wait, set to
  // 100 above, can end it.
  content->hold(&hanging);
  ASSERT_TRUE(scene.frame());
  EXPECT_TRUE(runUntil([&] { return content->shown(); }));
}
