// Flights in a real window on a manual clock: launch into the overlay, Escape, landing, focus,
// taps through a closing flight, the scrim over time, carried themes, a lost overlay and a tag
// destroyed mid-flight.

#include "flight_window.h"
#include "halcy/errors/halcy_error.h"
#include "halcy/flights/back_route.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/flights/show.h"
#include "halcy/motion/frame_driver.h"
#include "halcy/motion/pointer_clock_io.h"
#include "halcy/semantics/semantics_blocker.h"
#include "halcy/theme/theme_scope.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

using Catcher = halcy::testing::PressCatcher;

// Content that takes the keyboard as soon as it is in a window, as an open menu does.
class EagerFocus final : public QQuickItem {
 public:
  explicit EagerFocus(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemIsFocusScope); }

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window) forceActiveFocus(Qt::PopupFocusReason);
  }
};

struct FlightItems : ::testing::Test, halcy::testing::FlightWindow {
  Catcher* page = nullptr;
  Catcher* field = nullptr;
  QQuickItem* around = nullptr;  // between the page and the tag, for themes
  HalcyTag* tag = nullptr;
  std::vector<QString> events;

  void SetUp() override {
    build({300, 300});
    page = new Catcher(overlay);
    page->setSize({300, 300});
    field = new Catcher(page);
    field->setObjectName(QStringLiteral("field"));
    field->setPosition({200, 250});
    field->setSize({80, 30});
    around = new QQuickItem(page);
    around->setSize({300, 300});
    tag = new HalcyTag(around);
    tag->setTagId(QStringLiteral("card"));
    tag->setPosition({20, 30});
    tag->setSize({60, 40});
    ASSERT_TRUE(show());
    field->forceActiveFocus();
    ASSERT_TRUE(field->hasActiveFocus());
  }
  void TearDown() override {
    setHalcyBackRouteLookup(nullptr);
    tearDown();
  }

  HalcyFlightHandle* launch(HalcyShowOptions options = {}) {
    HalcyFlightHandle* flight = showHalcy(
        tag,
        [](HalcyFlightHandle*, QQuickItem* parent) {
          auto* card = new Catcher(parent);
          card->setObjectName(QStringLiteral("content"));
          card->setPosition({20, 30});
          card->setSize({120, 80});
          return card;
        },
        QStringLiteral("card"), std::move(options));
    QObject::connect(flight, &HalcyFlightHandle::event,
                     [this](const QString& name) { events.push_back(name); });
    return flight;
  }
  HalcyShuttle* shuttle() const { return overlay->findChild<HalcyShuttle*>(); }
};

}  // namespace

TEST_F(FlightItems, LaunchOpenEscapeAndLandWithTheTagHiddenMeanwhile) {
  QPointer<HalcyFlightHandle> flight = launch();
  ASSERT_TRUE(flight);
  EXPECT_TRUE(tag->isHidden());
  ASSERT_NE(shuttle(), nullptr);
  QPointer<QQuickItem> content = shuttle()->content();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->parentItem(), shuttle()->vessel()->contentLayer());
  EXPECT_EQ(flight->sourceRect(), QRectF(20, 30, 60, 40));

  steps(40);
  EXPECT_EQ(events, (std::vector<QString>{"launched", "settled"}));
  EXPECT_EQ(flight->progress(), 1);
  // The shuttle took focus after its first frame.
  EXPECT_TRUE(shuttle()->hasActiveFocus()) << window.activeFocusItem();
  EXPECT_EQ(shuttle()->focusBefore(), field);

  // A key-up of Escape does nothing, nor does a repeat of a held one; a key-down dismisses.
  QTest::keyRelease(&window, Qt::Key_Escape);
  step();
  EXPECT_TRUE(flight->isOpenOrOpening());
  // The repeat is not the shuttle's: it leaves it unhandled for whatever lies beyond.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(shuttle(), &repeat);
  EXPECT_FALSE(repeat.isAccepted());
  step();
  EXPECT_TRUE(flight->isOpenOrOpening());
  QTest::keyPress(&window, Qt::Key_Escape);
  step();
  EXPECT_EQ(events.back(), "closing");
  EXPECT_TRUE(tag->isHidden());

  steps(60);
  EXPECT_EQ(events, (std::vector<QString>{"launched", "settled", "closing", "latched", "landed"}));
  EXPECT_FALSE(tag->isHidden());
  EXPECT_EQ(overlay->entryCount(), 0);
  step();
  EXPECT_EQ(shuttle(), nullptr);
  EXPECT_TRUE(content.isNull());  // gone with its shuttle
  EXPECT_TRUE(field->hasActiveFocus());
  // The handle goes once its events are over.
  EXPECT_TRUE(flight.isNull());
}

TEST_F(FlightItems, ContentTakingFocusAsItComesInStillGivesItBackToWhatHadItBefore) {
  QPointer<QQuickItem> content;
  QPointer<HalcyFlightHandle> flight = showHalcy(
      tag,
      [&content](HalcyFlightHandle*, QQuickItem* parent) {
        content = new EagerFocus(parent);
        return content.data();
      },
      QStringLiteral("card"), HalcyShowOptions{});
  ASSERT_TRUE(flight);
  steps(40);
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->hasActiveFocus()) << window.activeFocusItem();
  EXPECT_EQ(shuttle()->focusBefore(), field);

  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  step();
  EXPECT_EQ(shuttle(), nullptr);
  EXPECT_TRUE(field->hasActiveFocus()) << window.activeFocusItem();
}

TEST_F(FlightItems, BackFromThePageAsksTheOwnerAndARefusedBackComesBackAfterAFrame) {
  // The application's navigator would hand over its page's interceptor here.
  class PageRoute final : public HalcyBackEntries {
   public:
    bool isActive() const override { return true; }
  };
  auto pageRoute = std::make_shared<PageRoute>();
  setHalcyBackRouteLookup([pageRoute](const QQuickItem*) { return pageRoute; });
  int dismissals = 0;
  HalcyShowOptions options;
  options.onDismiss = [&] { ++dismissals; };  // refuses to close
  HalcyFlightHandle* flight = launch(std::move(options));
  EXPECT_EQ(pageRoute->entryCount(), 1);

  EXPECT_TRUE(pageRoute->handleBack());
  EXPECT_EQ(dismissals, 1);
  EXPECT_EQ(pageRoute->entryCount(), 0);
  step();
  EXPECT_EQ(pageRoute->entryCount(), 1);
  EXPECT_TRUE(flight->isOpenOrOpening());

  // The owner's own close takes its entry away without asking it again.
  flight->close();
  EXPECT_EQ(pageRoute->entryCount(), 0);
  EXPECT_EQ(dismissals, 1);
}

TEST_F(FlightItems, EscapeOutsideTheShuttleGoesThroughTheWindowRoute) {
  HalcyFlightHandle* flight = launch();
  std::shared_ptr<HalcyWindowBackRoute> route = HalcyWindowBackRoute::of(&window);
  EXPECT_EQ(route->entryCount(), 1);
  steps(30);
  field->forceActiveFocus();  // the user clicked back into the page
  QTest::keyPress(&window, Qt::Key_Escape);
  step();
  EXPECT_FALSE(flight->isOpenOrOpening());
  EXPECT_EQ(route->entryCount(), 0);
  // Nothing left to take: Escape passes.
  EXPECT_FALSE(route->handleBack());
}

TEST_F(FlightItems, TheScrimTakesTapsWhileOpenAndLetsThemThroughWhileClosing) {
  HalcyShowOptions options;
  options.scrimOpacity = 0;  // transparent, yet it still takes taps
  HalcyFlightHandle* flight = launch(std::move(options));
  steps(30);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 150));
  step();
  EXPECT_EQ(page->presses, 0);
  EXPECT_EQ(events.back(), "closing");

  step();
  ASSERT_TRUE(flight->isAirborne());
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(250, 150));
  EXPECT_EQ(page->presses, 1);
  // The content too lets taps through.
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(page->presses, 2);
}

TEST_F(FlightItems, ScrimOpacityFollowsItsDelayedChannelOnTheManualClock) {
  HalcyShowOptions options;
  options.scrimOpacity = 0.5;
  options.scrimMotion = HalcyScrimMotion::contextMenu();
  QPointer<HalcyFlightHandle> flight = launch(std::move(options));
  HalcyScrim* scrim = shuttle()->vessel()->scrim();
  auto alpha = [&] { return scrim->color().alphaF(); };

  step(0);  // the channel's first frame: its time starts here
  step(10);
  EXPECT_EQ(alpha(), 0);  // the open delay is 14.5 ms
  step(10);
  EXPECT_GT(alpha(), 0);
  EXPECT_NEAR(alpha(), flight->scrimOpacity(), 1.0 / 255);
  double last = alpha();
  for (int i = 0; i < 8; ++i) {
    step();
    EXPECT_GE(alpha(), last - 1.0 / 255);
    last = alpha();
  }
  steps(40);
  EXPECT_NEAR(alpha(), 0.5, 1.0 / 255);

  std::shared_ptr<HalcyFlight> core = flight->flight()->shared_from_this();
  core->close();
  // The surface lands long before the scrim is clear: the vessel shows the scrim alone.
  bool sawScrimOnly = false;
  for (int i = 0; i < 80 && !core->isFinalized(); ++i) {
    step();
    if (core->isLanding() && shuttle()) {
      sawScrimOnly = sawScrimOnly || shuttle()->vessel()->isScrimOnly();
      if (shuttle()->vessel()->isScrimOnly()) {
        EXPECT_FALSE(shuttle()->vessel()->contentLayer()->isVisible());
        EXPECT_TRUE(scrim->isLingering());
      }
    }
  }
  EXPECT_TRUE(sawScrimOnly);
  EXPECT_EQ(events.back(), "landed");
}

TEST_F(FlightItems, WithoutAScrimMotionTheScrimIsTiedToProgress) {
  HalcyShowOptions options;
  options.scrimOpacity = 0.6;
  HalcyFlightHandle* flight = launch(std::move(options));
  HalcyScrim* scrim = shuttle()->vessel()->scrim();
  step(0);
  for (int i = 0; i < 12; ++i) {
    step();
    const double expected = 0.6 * std::min(flight->progress() / 0.7, 1.0);
    EXPECT_NEAR(scrim->color().alphaF(), expected, 1.0 / 255) << i;
  }
}

TEST_F(FlightItems, ScrimAndContentDescribeThemselvesToAssistiveTechnology) {
  auto* texts = new HalcyLocalizationsScope(scope);
  texts->setDismissLabel(QStringLiteral("Schließen"));
  overlay->setParentItem(texts);
  HalcyShowOptions options;
  options.label = QStringLiteral("Card preview");
  HalcyFlightHandle* flight = launch(std::move(options));
  step();
  QAccessibleInterface* scrim = QAccessible::queryAccessibleInterface(shuttle()->vessel()->scrim());
  ASSERT_NE(scrim, nullptr);
  EXPECT_EQ(scrim->role(), QAccessible::Button);
  EXPECT_EQ(scrim->text(QAccessible::Name), "Schließen");
  QAccessibleInterface* content =
      QAccessible::queryAccessibleInterface(shuttle()->vessel()->contentLayer());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->text(QAccessible::Name), "Card preview");
  ASSERT_NE(scrim->actionInterface(), nullptr);
  scrim->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(flight->isOpenOrOpening());
}

TEST_F(FlightItems, WhileTheScrimTakesTapsThePageIsOutOfTheAccessibleTree) {
  EXPECT_FALSE(HalcySemanticsBlocker::isCovered(field));
  launch();
  step();
  EXPECT_TRUE(HalcySemanticsBlocker::isCovered(field));
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(page);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->state().invisible);
  EXPECT_EQ(face->childCount(), 0);
  EXPECT_FALSE(HalcySemanticsBlocker::isCovered(shuttle()->vessel()->scrim()));
  steps(40);
  // Closing lets taps through to the page: it is back in the tree at once.
  QTest::keyPress(&window, Qt::Key_Escape);
  step();
  EXPECT_EQ(events.back(), "closing");
  EXPECT_FALSE(HalcySemanticsBlocker::isCovered(field));
  // A plain item again, which Qt Quick passes over to the nodes inside it.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(page), nullptr);
  steps(60);
  EXPECT_FALSE(HalcySemanticsBlocker::isCovered(field));
}

TEST_F(FlightItems, TabAndShiftTabStayInsideAnOpenFlight) {
  launch();
  steps(40);
  ASSERT_TRUE(shuttle()->hasActiveFocus());
  // The page's field takes Tab, but lies under the scrim.
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}) {
    QTest::keyClick(&window, key);
    QQuickItem* focused = window.activeFocusItem();
    EXPECT_TRUE(focused == shuttle() || shuttle()->isAncestorOf(focused)) << focused;
  }
  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  EXPECT_TRUE(field->hasActiveFocus());
}

TEST_F(FlightItems, ALostOverlayAbortsRevealsAndReports) {
  auto* elsewhere = new HalcyOverlay(scope);
  elsewhere->setSize({300, 300});
  HalcyShowOptions options;
  options.overlay = elsewhere;
  HalcyFlightHandle* flight = launch(std::move(options));
  steps(30);
  ASSERT_TRUE(tag->isHidden());
  delete elsewhere;
  step();
  step();
  EXPECT_EQ(events.back(), "aborted");
  EXPECT_FALSE(tag->isHidden());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(
      reported.front().startsWith("HalcyFlight(from: card): its Overlay has been unmounted."));
  (void)flight;
}

TEST_F(FlightItems, ATagDestroyedWhileAirborneDissolvesAndStillLands) {
  HalcyFlightHandle* flight = launch();
  steps(30);
  delete tag;
  tag = nullptr;
  step();
  // The handle goes with the events; the flight itself is held here to read it to the end.
  std::shared_ptr<HalcyFlight> core = flight->flight()->shared_from_this();
  core->close();
  double lowest = 1;
  for (int i = 0; i < 80 && !core->isFinalized(); ++i) {
    step();
    lowest = std::min(lowest, core->dissolveOpacity());
    if (shuttle()) {
      EXPECT_EQ(shuttle()->vessel()->contentLayer()->opacity(), core->dissolveOpacity());
    }
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(events.back(), "landed");
}

// A tag mostly goes with its row: the row leaves the tree first, so the tag has left its scope
// by the time it is destroyed. The flight must let go of it all the same, as it must of a tag
// moved under another scope.
TEST_F(FlightItems, ATagThatLeftItsScopeBeforeItWentIsLetGoAndTheFlightStillLands) {
  for (const bool underAnotherScope : {false, true}) {
    SCOPED_TRACE(underAnotherScope ? "under another scope" : "with its row");
    auto* row = new QQuickItem(around);
    row->setSize({300, 300});
    if (!tag) {
      tag = new HalcyTag(around);
      tag->setTagId(QStringLiteral("card"));
      tag->setSize({60, 40});
    }
    tag->setParent(row);
    tag->setParentItem(row);
    events.clear();
    HalcyFlightHandle* flight = launch();
    steps(30);
    std::shared_ptr<HalcyFlight> core = flight->flight()->shared_from_this();
    QPointer<QQuickItem> other;
    if (underAnotherScope) {
      other = new HalcyScope(page);
      tag->setParentItem(other);
      EXPECT_EQ(tag->scope(), other);
      delete tag;
    } else {
      delete row;
      row = nullptr;
    }
    tag = nullptr;
    EXPECT_EQ(core->tag(), nullptr);
    core->close();
    for (int i = 0; i < 80 && !core->isFinalized(); ++i) step();
    EXPECT_EQ(events.back(), "landed");
    delete row;
    delete other;
  }
}

TEST_F(FlightItems, NestedThemesOfOneKindCarryOnlyTheNearerAndFollowItsChanges) {
  auto* outer = new HalcyThemeScope(page);
  outer->setDark(true);
  outer->setTint(Qt::blue);
  auto* inner = new HalcyThemeScope(outer);
  inner->setTint(Qt::red);
  auto* media = new HalcyMediaScope(inner);
  media->setDisableAnimations(true);
  around->setParentItem(media);
  HalcyFlightHandle* flight = launch();
  QQuickItem* content = shuttle()->content();
  const HalcyThemeData& carried = HalcyThemeScope::of(content);
  EXPECT_EQ(carried.tint, QColor(Qt::red));
  EXPECT_FALSE(carried.brightness.has_value());  // the outer one's dark is not carried
  EXPECT_TRUE(flight->flight()->controller().disableAnimations());
  EXPECT_TRUE(halcyThemeContextOf(content).disableAnimations);

  inner->setTint(Qt::green);
  EXPECT_EQ(HalcyThemeScope::of(content).tint, QColor(Qt::red));
  step();
  step();
  EXPECT_EQ(HalcyThemeScope::of(content).tint, QColor(Qt::green));
  media->setDisableAnimations(false);
  step();
  step();
  EXPECT_FALSE(flight->flight()->controller().disableAnimations());
}

TEST_F(FlightItems, PresentationOverlayAnchorRectAndTargetPadding) {
  // The outermost boundary decides, not the nearest overlay.
  auto* inner = new HalcyOverlay(page);
  inner->setPosition({50, 60});
  inner->setSize({100, 100});
  auto* outerBoundary = new HalcyPresentationBoundary(page);
  auto* innerOverlay = new HalcyOverlay(outerBoundary);
  auto* innerBoundary = new HalcyPresentationBoundary(innerOverlay);
  auto* button = new QQuickItem(innerBoundary);
  button->setPosition({5, 6});
  button->setSize({10, 10});
  EXPECT_EQ(halcyPresentationOverlayOf(button), overlay);
  EXPECT_EQ(halcyPresentationOverlayOf(new QQuickItem(inner)), inner);
  EXPECT_EQ(halcyAnchorRect(button), QRectF(5, 6, 10, 10));

  QQuickItem loose;
  EXPECT_FALSE(maybeHalcyAnchorRect(&loose).has_value());
  try {
    halcyAnchorRect(&loose);
    FAIL() << "no box expected";
  } catch (const HalcyError& error) {
    EXPECT_TRUE(error.summary().contains("halcyAnchorRect"));
    EXPECT_EQ(error.hint(),
              "Capture the anchor at tap time, or use maybeHalcyAnchorRect to degrade.");
  }

  auto* media = new HalcyMediaScope(window.contentItem());
  media->setViewPadding(QMarginsF(0, 24, 0, 0));
  media->setViewInsets(QMarginsF(0, 0, 0, 100));  // the keyboard
  auto* box = new QQuickItem(media);
  struct Case {
    QRectF overlay;
    QMarginsF padding;
  };
  const Case cases[] = {
      {{0, 14, 300, 150}, {0, 10, 0, 0}},   // 10 into the top padding, short of the keyboard
      {{0, 0, 300, 300}, {0, 24, 0, 100}},  // the whole window
      {{0, 100, 300, 50}, {0, 0, 0, 0}},    // in the middle
  };
  for (const Case& c : cases) {
    box->setPosition(c.overlay.topLeft());
    box->setSize(c.overlay.size());
    EXPECT_EQ(halcyTargetPaddingOf(box, c.overlay.size(), box), c.padding) << c.overlay.y();
  }
}

TEST_F(FlightItems, ReLaunchingALiveFlightReturnsTheSameHandle) {
  HalcyFlightHandle* first = launch();
  steps(30);
  HalcyShowOptions options;
  options.label = QStringLiteral("Again");
  HalcyFlightHandle* second = showHalcy(tag, {}, QStringLiteral("card"), std::move(options));
  EXPECT_EQ(first, second);
  step();
  EXPECT_EQ(shuttle()->vessel()->label(), "Again");
  EXPECT_EQ(overlay->entryCount(), 1);
}
