// The glass button on a real window: presses with the mouse and keys, a Flickable that takes
// the pointer, the build cache, reduced motion, the capsule and its focus ring.

#include "halcy/controls/control_focus.h"
#include "halcy/controls/focus_highlight.h"
#include "halcy/controls/glass_button.h"
#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/live/live_views.h"
#include "halcy/tests/quick_frames.h"
#include "halcy/theme/theme_scope.h"
#include "tests/support/frame_waits.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QAccessible>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace halcy;
using halcy::testing::runFor;
using halcy::testing::runUntil;

namespace {

// Qt Quick's attached types, the accessible one among them, exist once its QML module is
// loaded, as in every application: a test that reads them loads it, whatever ran before.
struct QuickTypes {
  QQmlEngine engine;
  std::unique_ptr<QObject> loaded;
  QuickTypes() {
    QQmlComponent quick(&engine);
    quick.setData("import QtQuick\nItem {}", QUrl());
    loaded.reset(quick.create());
    EXPECT_TRUE(loaded) << qPrintable(quick.errorString());
  }
};

// A window with a glass button at (100, 100), 44 × 44, counting its presses.
struct ButtonWindow {
  QQuickWindow window;
  HalcyMediaScope media;
  HalcyGlassScope glass;
  QQuickItem* parent = nullptr;
  HalcyGlassButton* button = nullptr;
  int presses = 0;

  // withGlass: a glass scope above the button; else it draws the flat capsule.
  explicit ButtonWindow(bool withGlass = false, bool reducedMotion = false) {
    window.setColor(Qt::black);
    window.resize(300, 300);
    media.setParentItem(window.contentItem());
    media.setSize({300, 300});
    media.setPlatformDark(true);
    media.setDisableAnimations(reducedMotion);
    glass.setSize({300, 300});
    glass.setParentItem(&media);
    parent = withGlass ? static_cast<QQuickItem*>(&glass) : static_cast<QQuickItem*>(&media);
    if (!withGlass) glass.setVisible(false);
  }

  ~ButtonWindow() { delete button; }

  void place(QQuickItem* into = nullptr) {
    button = new HalcyGlassButton;
    button->setParentItem(into ? into : parent);
    button->setMinimumWidth(44);
    button->setMinimumHeight(44);
    button->setPosition({100, 100});
    button->setSize({44, 44});
    button->setOnPressed([this] { ++presses; });
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }));
    EXPECT_TRUE(runUntil([this] { return button->builds() > 0; }));
  }

  QPoint at(QPointF local) const { return button->mapToScene(local).toPoint(); }
  QPoint centre() const { return at({22, 22}); }
};

}  // namespace

TEST(HalcyGlassButtonItem, PressesAtTheUpWithinReach) {
  struct Case {
    const char* name;
    QPointF release;  // local to the button
    int presses;
  };
  for (const Case& c : {Case{"inside", {30, 22}, 1}, Case{"69 px right of the edge", {113, 22}, 1},
                        Case{"70 px right of the edge", {114, 22}, 0}}) {
    ButtonWindow w;
    w.place();
    QTest::mousePress(&w.window, Qt::LeftButton, {}, w.centre());
    EXPECT_TRUE(w.button->motion().pressed()) << c.name;
    EXPECT_EQ(w.presses, 0) << c.name;  // not at the down
    QTest::mouseMove(&w.window, w.at(c.release));
    QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.at(c.release));
    // At the up itself, before any frame.
    EXPECT_EQ(w.presses, c.presses) << c.name;
    EXPECT_FALSE(w.button->motion().pressed()) << c.name;
    // Either way the button springs back and the clock stops.
    EXPECT_TRUE(runUntil([&] { return w.button->motion().isAtRest(); })) << c.name;
  }
}

TEST(HalcyGlassButtonItem, SecondaryButtonIsIgnored) {
  ButtonWindow w;
  w.place();
  QTest::mousePress(&w.window, Qt::RightButton, {}, w.centre());
  EXPECT_FALSE(w.button->tracker().tracking());
  QTest::mouseRelease(&w.window, Qt::RightButton, {}, w.centre());
  EXPECT_EQ(w.presses, 0);
}

TEST(HalcyGlassButtonItem, KeysActivateWithoutModifiers) {
  ButtonWindow w;
  w.place();
  QTest::keyClick(&w.window, Qt::Key_Shift);
  w.button->press()->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(w.button->press()->hasActiveFocus());
  // The focus ring shows once the highlight has rebuilt the button.
  EXPECT_TRUE(runUntil([&] { return w.button->focusRing()->isVisible(); }));
  EXPECT_TRUE(w.button->focusHighlighted());

  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    int presses;
  };
  for (const Case& c : {Case{"Space", Qt::Key_Space, {}, false, 1},
                        Case{"Space held (repeat)", Qt::Key_Space, {}, true, 1},
                        Case{"Enter", Qt::Key_Return, {}, false, 1},
                        Case{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
                        Case{"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, false, 0},
                        Case{"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, false, 0},
                        Case{"an arrow (no steps)", Qt::Key_Right, {}, false, 0}}) {
    const int before = w.presses;
    QTest::sendKeyEvent(QTest::Press, &w.window, c.key, QString(), c.modifiers, c.autoRepeat);
    EXPECT_EQ(w.presses - before, c.presses) << c.name;
  }

  // Disabled: no key reaches the action and the highlight goes.
  w.button->setOnPressed(nullptr);
  QTest::keyClick(&w.window, Qt::Key_Space);
  EXPECT_TRUE(runUntil([&] { return !w.button->focusRing()->isVisible(); }));
}

TEST(HalcyGlassButtonItem, PressStepsAlongItsAxisAndCanDrawItsOwnRing) {
  QQuickWindow window;
  window.resize(100, 100);
  HalcyPress press(window.contentItem());
  press.setSize({60, 30});
  std::vector<int> steps;
  std::vector<bool> highlights;
  HalcyPress::Config config;
  config.onStep = [&](int step) { steps.push_back(step); };
  config.onFocusHighlight = [&](bool on) { highlights.push_back(on); };
  config.axis = HalcyAxis::horizontal;
  config.showsFocusRing = true;
  press.configure(config);
  window.show();
  ASSERT_TRUE(runUntil([&] { return window.isExposed(); }));
  EXPECT_EQ(press.focusRing(), nullptr);
  QTest::keyClick(&window, Qt::Key_Tab);
  press.forceActiveFocus(Qt::TabFocusReason);
  ASSERT_NE(press.focusRing(), nullptr);
  EXPECT_EQ(press.focusRing()->size(), QSizeF(70, 40));  // 5 px past the box on every side
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
    QTest::keyClick(&window, key);
  }
  QTest::keyClick(&window, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(steps, (std::vector<int>{-1, +1}));
  press.setFocus(false);
  EXPECT_EQ(press.focusRing(), nullptr);
  EXPECT_EQ(highlights, (std::vector<bool>{true, false}));
}

// The ring is the keyboard's: a press of the pointer hides it, a key that moves or acts shows
// it again, text typed leaves it as it is, and assistive technology hears the focus either way.
TEST(HalcyGlassButtonItem, TheRingShowsOnlyWhenTheKeyboardBroughtTheFocus) {
  const QuickTypes quick;
  ButtonWindow w;
  w.place();
  const auto ring = [&] {
    // The ring follows at the button's next build: a frame drawn since has run it, however long
    // a loaded machine takes to draw one.
    EXPECT_TRUE(lyrette::testing::waitForFrames(w.window));
    return w.button->focusRing()->isVisible();
  };
  const auto focusedForAccess = [&] {
    const QQuickAccessibleAttached* node = halcyAccessibleOf(w.button->press());
    EXPECT_NE(node, nullptr) << "the button has no accessible node";
    return node && node->state().focused;
  };
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, QPoint(10, 10));
  // Focus moved for the user after a pointer action: no ring, but a focused node.
  w.button->press()->forceActiveFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(ring());
  EXPECT_TRUE(focusedForAccess());
  // The test owns the device it registers.
  const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
  struct Step {
    const char* name;
    std::function<void()> act;
    bool ring;
  };
  for (const Step& step : {
           Step{"Tab", [&] { QTest::keyClick(&w.window, Qt::Key_Tab); }, true},
           Step{"a click beside it",
                [&] { QTest::mouseClick(&w.window, Qt::LeftButton, {}, QPoint(10, 10)); }, false},
           Step{"a letter typed", [&] { QTest::keyClick(&w.window, Qt::Key_A); }, false},
           Step{"Backspace", [&] { QTest::keyClick(&w.window, Qt::Key_Backspace); }, false},
           Step{"an arrow", [&] { QTest::keyClick(&w.window, Qt::Key_Down); }, true},
           Step{"a letter typed", [&] { QTest::keyClick(&w.window, Qt::Key_B); }, true},
           Step{"a touch",
                [&] {
                  QTest::touchEvent(&w.window, screen.get()).press(0, QPoint(10, 10));
                  QTest::touchEvent(&w.window, screen.get()).release(0, QPoint(10, 10));
                },
                false},
           Step{"a shortcut", [&] { QTest::keyClick(&w.window, Qt::Key_1, Qt::ControlModifier); },
                true},
       }) {
    step.act();
    w.button->press()->forceActiveFocus(Qt::OtherFocusReason);
    EXPECT_EQ(ring(), step.ring) << step.name;
    EXPECT_EQ(HalcyFocusHighlight::instance()->keyboard(), step.ring) << step.name;
    EXPECT_TRUE(focusedForAccess()) << step.name;
  }
}

TEST(HalcyGlassButtonItem, ATouchTapPresses) {
  ButtonWindow w;
  w.place();
  // The test owns the device it registers.
  const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
  QPointingDevice* touchscreen = device.get();
  QTest::touchEvent(&w.window, touchscreen).press(0, w.centre());
  EXPECT_TRUE(w.button->motion().pressed());
  QTest::touchEvent(&w.window, touchscreen).move(0, w.at({30, 30}));
  QTest::touchEvent(&w.window, touchscreen).release(0, w.at({30, 30}));
  EXPECT_EQ(w.presses, 1);
  EXPECT_FALSE(w.button->tracker().tracking());
}

// A control that defers inside a scroll view hears a quick tap's down, held move and up all at
// the up's time stamp, the down with the time the finger was down as its delay.
TEST(HalcyGlassButtonItem, DeferredTapInAScrollViewArrivesAtTheUp) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nFlickable { width: 200; height: 200; contentWidth: 200; contentHeight: 600 "
      "}",
      QUrl());
  std::unique_ptr<QQuickItem> flickable(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(flickable);
  HalcyTouchListener listener(flickable->property("contentItem").value<QQuickItem*>());
  listener.setDefersInScroll(true);
  listener.setAxis(HalcyAxis::horizontal);
  // A vertical list leaves a horizontal control its axis; a list that also scrolls sideways
  // takes it away.
  EXPECT_EQ(listener.claimAxis(), HalcyAxis::horizontal);
  flickable->setProperty("contentWidth", 400);
  EXPECT_EQ(listener.claimAxis(), std::nullopt);
  flickable->setProperty("flickableDirection", 2);  // vertical only
  EXPECT_EQ(listener.claimAxis(), HalcyAxis::horizontal);
  std::vector<std::string> heard;
  listener.onDown = [&](const HalcyPointerEvent& e, HalcyMicros delay) {
    heard.push_back("down@" + std::to_string(e.timestamp) + "+" + std::to_string(delay));
  };
  listener.onMove = [&](const HalcyPointerEvent& e) {
    heard.push_back("move@" + std::to_string(e.timestamp));
  };
  listener.onUp = [&](const HalcyPointerEvent& e) {
    heard.push_back("up@" + std::to_string(e.timestamp));
  };
  HalcyPointerEvent down{HalcyPointerPhase::down, 3, 1, {10, 10}, 1000, false, {}};
  listener.pointerDown(down);
  EXPECT_TRUE(listener.isHeld(3));
  HalcyPointerEvent move = down;
  move.phase = HalcyPointerPhase::move;
  move.position = {12, 11};  // within the slop
  move.timestamp = 20000;
  listener.pointerMove(move);
  EXPECT_TRUE(heard.empty());
  HalcyPointerEvent up = move;
  up.phase = HalcyPointerPhase::up;
  up.timestamp = 60000;
  listener.pointerUp(up);
  EXPECT_EQ(heard, (std::vector<std::string>{"down@60000+59000", "move@60000", "up@60000"}));

  // Lost while held: the control hears nothing of that touch.
  heard.clear();
  down.pointer = 4;
  listener.pointerDown(down);
  listener.recognizer().rejected(4);
  EXPECT_TRUE(listener.isLost(4));
  up.pointer = 4;
  listener.pointerUp(up);
  EXPECT_TRUE(heard.empty());
}

TEST(HalcyGlassButtonItem, AccessibilityNodeIsAButtonThatPresses) {
  const QuickTypes quick;
  ButtonWindow w;
  w.place();
  w.button->setSemanticsLabel(QStringLiteral("Send"));
  ASSERT_TRUE(runUntil([&] { return !w.button->buildPending(); }));
  // What assistive technology reads: the item's attached accessibility properties.
  auto* node = qobject_cast<QQuickAccessibleAttached*>(
      qmlAttachedPropertiesObject<QQuickAccessibleAttached>(w.button->press(), false));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->role(), QAccessible::Button);
  EXPECT_EQ(node->name(), QStringLiteral("Send"));
  EXPECT_TRUE(node->focusable());
  // The press action as a screen reader runs it, offered once.
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w.button->press());
  ASSERT_TRUE(reader && reader->actionInterface());
  const QString press = QAccessibleActionInterface::pressAction();
  EXPECT_EQ(reader->actionInterface()->actionNames().count(press), 1);
  reader->actionInterface()->doAction(press);
  EXPECT_EQ(w.presses, 1);

  // Disabled: the action does nothing and the button leaves the focus chain.
  w.button->setOnPressed(nullptr);
  ASSERT_TRUE(runUntil([&] { return !w.button->buildPending(); }));
  reader->actionInterface()->doAction(press);
  EXPECT_EQ(w.presses, 1);
  EXPECT_FALSE(node->focusable());
}

TEST(HalcyGlassButtonItem, AFlickableThatTakesThePointerLosesThePress) {
  const char* qml =
      "import QtQuick\nFlickable { width: 300; height: 300; contentWidth: 300;"
      " contentHeight: 900 }";
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(qml, QUrl());
  struct Case {
    const char* name;
    int holdMs;  // before the drag
    int presses;
    bool scrolled;
  };
  for (const Case& c : {Case{"dragged at once: the list takes it", 0, 0, true},
                        Case{"held past maturity: the button keeps it", 250, 1, false}}) {
    ButtonWindow w;
    std::unique_ptr<QQuickItem> flickable(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(flickable) << qPrintable(component.errorString());
    flickable->setParentItem(&w.media);
    w.place(flickable->property("contentItem").value<QQuickItem*>());

    QPoint point = w.centre();
    QTest::mousePress(&w.window, Qt::LeftButton, {}, point);
    ASSERT_TRUE(w.button->tracker().tracking()) << c.name;
    if (c.holdMs) runFor(c.holdMs);
    for (int i = 0; i < 8; ++i) {
      point.ry() -= 6;
      // Without waiting: the list's threshold is passed long before the 150 ms maturity.
      QTest::mouseMove(&w.window, point);
    }
    if (c.presses == 0) {
      // The list took the pointer: the press ended as lost before any up.
      EXPECT_FALSE(w.button->tracker().tracking()) << c.name;
      EXPECT_FALSE(w.button->motion().pressed()) << c.name;
      EXPECT_TRUE(w.button->press()->listener()->isLost(HalcyTouchListener::kMousePointer))
          << c.name;
    }
    QTest::mouseRelease(&w.window, Qt::LeftButton, {}, point);
    EXPECT_EQ(w.presses, c.presses) << c.name;
    EXPECT_EQ(flickable->property("contentY").toDouble() != 0, c.scrolled) << c.name;
    delete w.button;
    w.button = nullptr;
  }
}

TEST(HalcyGlassButtonItem, DisablingMidPressCancelsOnce) {
  ButtonWindow w;
  w.place();
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.centre());
  ASSERT_TRUE(w.button->motion().pressed());
  w.button->setOnPressed(nullptr);
  EXPECT_FALSE(w.button->tracker().tracking());
  EXPECT_FALSE(w.button->motion().pressed());
  // Enabling again does not resume the press; its up is not a press.
  w.button->setOnPressed([&] { ++w.presses; });
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.centre());
  EXPECT_EQ(w.presses, 0);
  EXPECT_FALSE(w.button->motion().pressed());
}

TEST(HalcyGlassButtonItem, BuildsOnlyWhenItsInputsChange) {
  ButtonWindow w;
  w.place();
  ASSERT_TRUE(runUntil([&] { return !w.button->buildPending(); }));
  const int builds = w.button->builds();

  // A press and its motion go through the counters, never through a build.
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.centre());
  runFor(60);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.centre());
  ASSERT_TRUE(runUntil([&] { return w.button->motion().isAtRest(); }));
  EXPECT_EQ(w.button->builds(), builds);

  // Another action that keeps the button enabled builds like the old one.
  w.button->setOnPressed([] {});
  runFor(30);
  EXPECT_EQ(w.button->builds(), builds);

  // A new padding does not.
  w.button->setPadding(4);
  EXPECT_TRUE(runUntil([&] { return w.button->builds() == builds + 1; }));
  // Nor does a theme change above it.
  w.media.setPlatformDark(false);
  EXPECT_TRUE(runUntil([&] { return w.button->builds() == builds + 2; }));
}

TEST(HalcyGlassButtonItem, TwoReconcilesRunOnlyTheSecond) {
  ButtonWindow w;
  w.place();
  int first = 0;
  int second = 0;
  w.button->reconcileAfterFrame([&] {
    ++first;
    return false;
  });
  w.button->reconcileAfterFrame([&] {
    ++second;
    return false;
  });
  EXPECT_EQ(second, 0);  // after the frame, not now
  ASSERT_TRUE(runUntil([&] { return second > 0; }));
  runFor(100);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(HalcyGlassButtonItem, ReducedMotionKeepsTheGlowButNotTheSwell) {
  for (bool reduced : {false, true}) {
    ButtonWindow w(/*withGlass=*/true, reduced);
    w.place();
    ASSERT_NE(w.button->capsule()->layer(), nullptr);
    QTest::mousePress(&w.window, Qt::LeftButton, {}, w.at({14, 22}));
    // Long enough for the press to reach the interaction and swell.
    runFor(250);
    const QMatrix4x4 matrix = w.button->transform()->matrix();
    const auto glow = w.button->motion().glowAt(HalcyBrightness::dark);
    ASSERT_TRUE(glow.has_value()) << reduced;
    EXPECT_GT(glow->spot, 0.1) << reduced;
    if (reduced) {
      EXPECT_TRUE(matrix.isIdentity() || qFuzzyCompare(matrix, QMatrix4x4())) << "identity";
      EXPECT_DOUBLE_EQ(w.button->motion().lift(), 0);
    } else {
      EXPECT_GT(matrix(0, 0), 1.01) << "swollen";
      EXPECT_GT(w.button->motion().lift(), 0.1);
    }
    // The glow reaches the glass either way.
    const auto drawn = w.button->capsule()->surface().glow;
    ASSERT_TRUE(drawn.has_value()) << reduced;
    EXPECT_GT(drawn->spot, 0.1) << reduced;
    QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.at({14, 22}));
  }
}

TEST(HalcyGlassButtonItem, SquareButtonIsACircleWithARingAround) {
  ButtonWindow w;
  w.place();
  const HalcyRoundedRect shape = w.button->capsule()->surface().shape;
  EXPECT_EQ(shape.outerRect(), QRectF(0, 0, 44, 44));
  EXPECT_DOUBLE_EQ(std::min(shape.width(), shape.height()) / 2, 22);
  EXPECT_EQ(halcyCapsuleShape({44, 44}), HalcyRoundedRect::fromRect({0, 0, 44, 44}, 22));
  EXPECT_EQ(HalcyFocusRing::ringRect({44, 44}), QRectF(-3, -3, 50, 50));

  // Without a glass scope it is the flat capsule: face inside, nothing at the corners.
  ASSERT_NE(w.button->capsule()->flat(), nullptr);
  ASSERT_EQ(w.button->capsule()->layer(), nullptr);
  ASSERT_TRUE(runUntil([&] { return w.button->capsule()->flat()->paints() > 0; }));
  const QImage image = w.window.grabWindow();
  const QColor face = image.pixelColor(w.centre());
  EXPECT_GT(face.red(), 30);  // the dark face over black
  const QColor corner = image.pixelColor(w.at({2, 2}));
  EXPECT_LT(corner.red(), face.red());
  // The hairline and shadow stay near the edge: far away is the window.
  EXPECT_EQ(image.pixelColor(w.at({-30, 22})), QColor(Qt::black));
}

// A hidden button (a floating one faded out) paints no capsule; shown again, it paints at once.
TEST(HalcyGlassButtonItem, HiddenButtonPaintsNoCapsuleUntilShown) {
  ButtonWindow w;
  w.place();
  HalcyCapsulePainter* flat = w.button->capsule()->flat();
  ASSERT_NE(flat, nullptr);
  ASSERT_TRUE(runUntil([&] { return flat->paints() > 0; }));
  w.button->setVisible(false);
  const int paints = flat->paints();
  w.window.grabWindow();
  // A new look while hidden is not painted either.
  flat->setColors({QColor(Qt::red), QColor(Qt::red), QColor(Qt::red)});
  w.window.grabWindow();
  EXPECT_EQ(flat->paints(), paints);
  w.button->setVisible(true);
  const QImage image = w.window.grabWindow();
  EXPECT_GT(flat->paints(), paints);
  EXPECT_GT(image.pixelColor(w.centre()).red(), 30);
}
