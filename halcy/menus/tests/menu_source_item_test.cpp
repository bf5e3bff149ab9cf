// The menu source declared in QML on a real window: a click prepares the menu from the QML
// builder and opens it after the tap, keyboard activation opens it, the chosen entry's QML
// callback runs once, secondary presses do nothing, switching the source off closes the menu,
// a press while it closes starts a fresh session, and a swapped presentation controller is
// presented until the flight lands.

#include "halcy/flights/flight.h"
#include "halcy/flights/scope.h"
#include "halcy/menus/menu_source.h"
#include "halcy/menus/tests/scripted_menu_motion.h"
#include "halcy/motion/item_clock.h"
#include "halcy/tests/quick_frames.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(HalcyPlugin)

using namespace halcy;
using halcy::testing::runUntil;
using halcy::testing::ScriptedMenuMotion;

namespace {

constexpr const char* kScene = R"(
  import QtQuick
  import Halcy
  Item {
    width: 400; height: 400
    property int builds: 0
    property int picked: 0
    property var other: HalcyMenuPresentationController {}
    HalcyMenuPresentationController { id: presentation; objectName: "presentation" }
    HalcyMenuSource {
      id: source
      objectName: "source"
      x: 100; y: 100; width: 44; height: 44
      label: "More"
      presentationController: presentation
      entriesBuilder: function() {
        builds++
        return [
          { title: "Pin", icon: "push_pin" },
          { title: "Block", destructive: true, onSelected: function() { picked++ } },
          { title: "Sort", children: [ { title: "By date", state: "on" } ] }
        ]
      }
      Rectangle { anchors.fill: parent; color: "gray" }
    }
  }
)";

struct SourceWindow : ::testing::Test {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  QQuickItem* root = nullptr;
  HalcyMenuSource* source = nullptr;
  HalcyMenuPresentationController* presentation = nullptr;
  std::vector<ScriptedMenuMotion*> motions;

  void SetUp() override {
    setHalcyMenuMotionFactory([this](HalcyMenuMotionRequest request) {
      auto motion = std::make_unique<ScriptedMenuMotion>(std::move(request));
      motions.push_back(motion.get());
      return motion;
    });
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl());
    window = std::make_unique<QQuickWindow>();
    window->resize(400, 400);
    root = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window->contentItem());
    source = root->findChild<HalcyMenuSource*>(QStringLiteral("source"));
    presentation =
        root->findChild<HalcyMenuPresentationController*>(QStringLiteral("presentation"));
    ASSERT_TRUE(source && presentation);
    window->show();
    ASSERT_TRUE(runUntil([this] { return window->isExposed(); }));
  }
  void TearDown() override {
    delete root;
    window.reset();
    setHalcyMenuMotionFactory(nullptr);
  }

  ScriptedMenuMotion* motion() const { return motions.empty() ? nullptr : motions.back(); }
  QPoint centre() const { return source->mapToScene({22, 22}).toPoint(); }
  int builds() const { return root->property("builds").toInt(); }
  int picked() const { return root->property("picked").toInt(); }
  bool openAndLaunched() const {
    return motion() && motion()->phase() == HalcyMenuPhase::opening && source->host().flight();
  }
};

}  // namespace

TEST_F(SourceWindow, ClickOpensAfterTheTapWithEntriesFromTheQmlBuilder) {
  EXPECT_EQ(builds(), 0);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(motion());
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(motion()->log.at(1).rfind("down", 0), 0u);
  // Opens on the clock, a moment after the release, carried by a flight.
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  EXPECT_TRUE(runUntil([this] { return source->expanded(); }));
  EXPECT_TRUE(presentation->isPresented());

  const HalcyMenuLayoutPtr layout = motion()->root();
  ASSERT_EQ(layout->targets.size(), 3u);
  const auto* block = layout->targets[1].entry->asItem();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->title, QStringLiteral("Block"));
  EXPECT_TRUE(block->destructive);
  EXPECT_EQ(layout->placed.at(0).iconCentre, 55);  // icon and check columns
  EXPECT_EQ(layout->placed.back().item()->state, HalcyMenuState::on);
}

TEST_F(SourceWindow, ChosenEntryRunsItsQmlCallbackOnceAndThePresentationEnds) {
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  const std::shared_ptr<HalcyFlight> flight = source->host().flight();
  bool ended = false;
  presentation->presentation().then([&] { ended = true; });
  const double t = motion()->now() + 0.02;
  motion()->schedule(t, std::make_shared<HalcyMenuActivated>(t, motion()->root()->targets[1]));
  motion()->schedule(t + 0.04, std::make_shared<HalcyMenuCloseRequested>(t + 0.04));
  source->clock().wake();
  ASSERT_TRUE(runUntil([this] { return picked() > 0; }));
  EXPECT_TRUE(runUntil([&] { return ended; }));
  EXPECT_TRUE(flight->isFinalized());
  EXPECT_EQ(picked(), 1);
  EXPECT_FALSE(presentation->isPresented());
  EXPECT_TRUE(runUntil([this] { return !source->expanded(); }));
}

TEST_F(SourceWindow, KeyboardAndThePresentationControllerOpenIt) {
  // A focusable button named by its label.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(source->press());
  ASSERT_TRUE(node);
  EXPECT_EQ(node->role(), QAccessible::Button);
  EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("More"));
  EXPECT_TRUE(node->state().focusable);
  source->press()->forceActiveFocus();
  ASSERT_TRUE(runUntil([this] { return source->press()->hasActiveFocus(); }));
  QTest::keyClick(window.get(), Qt::Key_Space);
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  EXPECT_EQ(builds(), 1);
  // Open already: the controller's open does nothing more.
  presentation->open();
  EXPECT_EQ(std::count(motion()->log.begin(), motion()->log.end(), "open"), 1);

  source->host().close();
  ASSERT_TRUE(runUntil([this] { return !presentation->isPresented(); }));
  presentation->open();
  EXPECT_TRUE(runUntil([this] { return openAndLaunched(); }));
  EXPECT_EQ(builds(), 2);
}

TEST_F(SourceWindow, SecondaryButtonDoesNothing) {
  QTest::mouseClick(window.get(), Qt::RightButton, {}, centre());
  QTest::mouseClick(window.get(), Qt::MiddleButton, {}, centre());
  EXPECT_TRUE(motions.empty());
  EXPECT_EQ(builds(), 0);
}

TEST_F(SourceWindow, SwitchingTheSourceOffClosesItsMenu) {
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  source->setEnabled(false);
  EXPECT_EQ(motion()->phase(), HalcyMenuPhase::closing);
  EXPECT_TRUE(runUntil([this] { return !presentation->isPresented(); }));
  // And a disabled source opens nothing.
  presentation->open();
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  EXPECT_EQ(motion()->phase(), HalcyMenuPhase::closing);
  EXPECT_EQ(motions.size(), 1u);
}

TEST_F(SourceWindow, PressWhileClosingStartsAFreshSession) {
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  source->host().close();
  ASSERT_EQ(motion()->phase(), HalcyMenuPhase::closing);
  const int session = source->host().menuContent().session();
  QTest::mousePress(window.get(), Qt::LeftButton, {}, centre());
  EXPECT_EQ(source->host().menuContent().session(), session + 1);
  EXPECT_EQ(motions.size(), 1u);  // the same motion
  EXPECT_EQ(motion()->log.back().rfind("down", 0), 0u);
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre());
}

TEST_F(SourceWindow, SwappedPresentationControllerIsPresentedUntilTheFlightLands) {
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  auto* other = qvariant_cast<HalcyMenuPresentationController*>(root->property("other"));
  ASSERT_TRUE(other);
  source->setPresentationController(other);
  EXPECT_TRUE(other->isPresented());
  EXPECT_EQ(presentation->host(), nullptr);
  EXPECT_EQ(other->host(), source);
  source->host().close();
  EXPECT_TRUE(runUntil([&] { return !other->isPresented(); }));
}

TEST_F(SourceWindow, IdleRebuildLeavesTheControllerAnEmptyList) {
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  source->host().close();
  ASSERT_TRUE(runUntil([this] { return motion()->isSettled() || !presentation->isPresented(); }));
  motion()->phaseNow = HalcyMenuPhase::idle;
  source->setEntriesBuilder(source->entriesBuilder());
  EXPECT_TRUE(source->host().menuContent().entries()->empty());
}

TEST_F(SourceWindow, PressWhileOpenIsLeftToTheMenu) {
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  const auto downs = [this] {
    return std::count_if(motion()->log.begin(), motion()->log.end(),
                         [](const std::string& line) { return line.rfind("down", 0) == 0; });
  };
  const auto before = downs();
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  EXPECT_EQ(downs(), before);
  EXPECT_EQ(builds(), 1);
}

TEST_F(SourceWindow, LandingShowsTheLandingFaceInPlaceOfTheChildWhichKeepsItsLayout) {
  HalcyMenuViews views;
  views.landingFace = [](HalcyMenuController&, QQuickItem* parent) {
    auto* face = new QQuickItem(parent);
    face->setObjectName(QStringLiteral("landing"));
    return face;
  };
  HalcyMenuViews::install(views);
  QQuickItem* child = source->tag()->contentItem();
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre());
  ASSERT_TRUE(runUntil([this] { return openAndLaunched(); }));
  EXPECT_FALSE(source->landing());
  const std::shared_ptr<HalcyFlight> flight = source->host().flight();
  source->host().close();
  // Closing: once the flight has handed the surface back, the source draws the landing glass.
  ASSERT_TRUE(runUntil([this] { return source->landing(); }));
  ASSERT_TRUE(source->landingFace());
  EXPECT_EQ(source->landingFace()->size(), QSizeF(44, 44));
  EXPECT_EQ(child->opacity(), 0);
  EXPECT_EQ(child->size(), QSizeF(44, 44));
  // The motion comes to rest: the face is back.
  motion()->phaseNow = HalcyMenuPhase::idle;
  source->clock().wake();
  EXPECT_TRUE(runUntil([this] { return !source->landing(); }));
  EXPECT_FALSE(source->landingFace());
  EXPECT_EQ(child->opacity(), 1);
  HalcyMenuViews::install({});
}

// Completed while already in a window, with no scope above (as a view a Loader builds in a
// shown page): the source brings its own scope, and its tag is mounted there, where its menu's
// flight looks for it.
TEST(SourceInAWindow, CompletedInPlaceWithoutAScopeItOpensInItsOwn) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQuickWindow window;
  window.resize(400, 400);
  window.show();
  ASSERT_TRUE(runUntil([&] { return window.isExposed(); }));
  QQmlComponent component(&engine);
  component.setData(kScene, QUrl());
  QObject* created = component.beginCreate(engine.rootContext());
  auto* root = qobject_cast<QQuickItem*>(created);
  ASSERT_TRUE(root) << component.errorString().toStdString();
  root->setParentItem(window.contentItem());
  component.completeCreate();
  auto* source = root->findChild<HalcyMenuSource*>(QStringLiteral("source"));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->tag()->scope(), HalcyScope::maybeOf(source->tag()));
  ASSERT_NE(source->tag()->scope(), nullptr);
  EXPECT_EQ(source->tag()->scope()->registry().holderOf(source->tagId()), source->tag());
  delete root;
}
