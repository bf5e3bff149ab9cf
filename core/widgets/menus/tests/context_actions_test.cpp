// The region and source that open a screen's actions, in a real window: the actions are built as
// the menu opens, a chosen action runs only once the menu has gone, a disabled region opens
// nothing, and the source's presentation controller, its own or a given one.

#include "core/widgets/menus/context_actions.h"
#include "halcy/flights/scope.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/theme/theme_scope.h"
#include "tests/support/context_menu_rows.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

// A window with a flight scope holding one view of actions, and a QML engine for the actions
// builder.
struct ActionsWindow : ::testing::Test {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  int built = 0;
  std::vector<QString> ran;
  // Whether a menu was still presented when each action ran.
  std::vector<bool> ranWhilePresented;
  halcy::HalcyMenuPresentationController* watched = nullptr;

  ContextMenuAction action(const QString& label) {
    ContextMenuAction entry;
    entry.label = label;
    entry.glyph = QStringLiteral("push_pin");
    entry.action = [this, label]() -> QCoro::Task<> {
      ran.push_back(label);
      ranWhilePresented.push_back(watched && watched->isPresented());
      co_return;
    };
    return entry;
  }
  void show(QQuickItem* item) {
    // Qt Quick's attached types (the menu rows' accessible faces) register with its module.
    QQmlComponent quick(&engine);
    quick.setData("import QtQuick\nQtObject {}", QUrl());
    std::unique_ptr<QObject>(quick.create());
    window->resize(400, 400);
    // As in the app, a flight scope fills the window.
    auto* scope = new halcy::HalcyScope(window->contentItem());
    scope->setSize({400, 400});
    item->setParentItem(scope);
    item->setPosition({40, 100});
    item->setSize({120, 40});
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  halcy::HalcyMenuLayerView* menu() const {
    return window->contentItem()->findChild<halcy::HalcyMenuLayerView*>();
  }
};

}  // namespace

// What an actions builder calls, as a screen's state is: QML cannot call a C++ lambda.
class RegionBuilder : public QObject {
  Q_OBJECT
 public:
  std::function<ContextMenuActionList()> build;
  Q_INVOKABLE lyrette::ContextMenuActionList actions() { return build(); }
};

namespace {

QJSValue builderOf(QQmlEngine& engine, RegionBuilder* source) {
  engine.setObjectOwnership(source, QQmlEngine::CppOwnership);
  return engine
      .evaluate(QStringLiteral("(function (source) { return function () { return "
                               "source.actions(); }; })"))
      .call({engine.toScriptValue(source)});
}

struct RegionActions : ActionsWindow {
  std::unique_ptr<ContextActionsRegion> region = std::make_unique<ContextActionsRegion>();
  RegionBuilder source;

  void SetUp() override {
    source.build = [this] {
      ++built;
      return ContextMenuActionList({action("Pin"), action("Block")});
    };
    region->setActions(builderOf(engine, &source));
    region->setTitle(QStringLiteral("Ada"));
    auto* view = new QQuickItem(region->contentItem());
    view->setSize({120, 40});
    view->setActiveFocusOnTab(true);
    show(region.get());
    view->forceActiveFocus();
    watched = region->presentationController();
  }
  bool lifted() const { return region->flight() && !region->flight()->isFinalized(); }
};

}  // namespace

TEST_F(RegionActions, BuildsTheActionsAtEachOpeningAndRunsTheChosenOneAfterTheMenuHasGone) {
  EXPECT_EQ(region->holdDuration(), 780);
  for (int opening = 1; opening <= 2; ++opening) {
    QTest::mouseClick(window.get(), Qt::RightButton, {}, {90, 120});
    ASSERT_TRUE(lifted());
    EXPECT_EQ(built, opening);
    // The menu's rows are menu items named by the actions' labels.
    QQuickItem* block = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (block = lyrette::testing::openMenuRow(*window, QStringLiteral("Block"))); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu() && menu()->hasActiveFocus(); }));
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lifted() && ran.size() == std::size_t(opening); }));
  }
  EXPECT_EQ(ran, (std::vector<QString>{"Block", "Block"}));
  EXPECT_EQ(ranWhilePresented, (std::vector<bool>{false, false}));
}

TEST(RegionLabel, FollowsTheTitleUnlessGivenItsOwn) {
  ContextActionsRegion region;
  region.setTitle(QStringLiteral("Ada"));
  EXPECT_EQ(region.label(), QStringLiteral("Ada"));
  region.setTitle(QStringLiteral("Ines"));
  EXPECT_EQ(region.label(), QStringLiteral("Ines"));
  region.setLabel(QStringLiteral("Letter from Ines"));
  region.setTitle(QStringLiteral("Maya"));
  EXPECT_EQ(region.label(), QStringLiteral("Letter from Ines"));
  EXPECT_EQ(region.title(), QStringLiteral("Maya"));
}

TEST(RegionFit, ItsViewTakesItsWidthAndItTakesTheViewsHeight) {
  ContextActionsRegion region;
  auto* view = new QQuickItem(region.contentItem());
  view->setHeight(72);
  region.setWidth(300);
  EXPECT_EQ(view->width(), 0);
  region.setFitsContent(true);
  EXPECT_EQ(view->width(), 300);
  EXPECT_EQ(region.height(), 72);
  view->setHeight(80);
  EXPECT_EQ(region.height(), 80);
  // Still followed once the view has moved into the lifted item.
  region.driver();
  ASSERT_NE(view->parentItem(), &region);
  region.setWidth(200);
  EXPECT_EQ(view->width(), 200);
  view->setHeight(90);
  EXPECT_EQ(region.height(), 90);
}

TEST_F(RegionActions, ADisabledRegionIgnoresSecondaryClicksAndTheMenuKey) {
  region->setEnabled(false);
  QTest::mouseClick(window.get(), Qt::RightButton, {}, {90, 120});
  QTest::keyClick(window.get(), Qt::Key_Menu);
  QCoreApplication::processEvents();
  EXPECT_FALSE(lifted());
  EXPECT_EQ(built, 0);
  // Enabled again, the Menu key on the focused view opens at once, and Escape hands the focus back.
  region->setEnabled(true);
  region->contentItem()->childItems().front()->forceActiveFocus();
  QTest::keyClick(window.get(), Qt::Key_Menu);
  EXPECT_TRUE(lifted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu() && menu()->hasActiveFocus(); }));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lifted(); }));
  QQuickItem* view = region->contentItem()->childItems().front();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->hasActiveFocus(); })) << window->activeFocusItem();
  EXPECT_TRUE(ran.empty());
}

// The lifted view stays at its place (the preview pictures it there), and the menu beside it
// sees the media settings of that place rather than the window's, following their changes.
TEST_F(RegionActions, TheLiftedViewAndItsMenuKeepTheMediaSettingsOfTheirPlace) {
  auto* place = new halcy::HalcyMediaScope(region->parentItem());
  place->setSize({400, 400});
  place->setDisableAnimations(true);
  place->setHighContrast(true);
  region->setParentItem(place);
  QQuickItem* view = region->contentItem()->childItems().front();
  QTest::mouseClick(window.get(), Qt::RightButton, {}, {90, 120});
  ASSERT_TRUE(lifted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu() != nullptr; }));
  const auto* picture =
      window->contentItem()->findChild<QQuickItem*>(QStringLiteral("contextMenuPreviewPicture"));
  ASSERT_NE(picture, nullptr);
  // What the preview pictures is still under its place's scope, the view within it.
  QQuickItem* pictured = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (pictured = picture->property("sourceItem").value<QQuickItem*>()); }));
  EXPECT_EQ(halcy::HalcyMediaScope::maybeOf(pictured), place);
  EXPECT_TRUE(pictured == view || pictured->isAncestorOf(view));
  const halcy::HalcyMediaScope* seen = halcy::HalcyMediaScope::maybeOf(menu());
  ASSERT_NE(seen, nullptr);
  EXPECT_NE(seen, place);
  EXPECT_TRUE(seen->disableAnimations());
  EXPECT_TRUE(seen->highContrast());
  place->setHighContrast(false);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const halcy::HalcyMediaScope* now = halcy::HalcyMediaScope::maybeOf(menu());
    return now && !now->highContrast() && now->disableAnimations();
  }));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lifted(); }));
}

namespace {

struct SourceActions : ActionsWindow {
  std::unique_ptr<ContextActionsSource> source = std::make_unique<ContextActionsSource>();
  RegionBuilder builder;

  void SetUp() override {
    builder.build = [this] {
      ++built;
      return ContextMenuActionList({action("Archive")});
    };
    source->setActions(builderOf(engine, &builder));
    show(source.get());
  }
};

}  // namespace

TEST_F(SourceActions, OpenGrowsTheMenuAndTheChosenActionRunsAfterItCloses) {
  watched = source->controller();
  source->open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return source->expanded(); }));
  EXPECT_EQ(built, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return lyrette::testing::openMenuRow(*window, QStringLiteral("Archive")) && menu() &&
           menu()->hasActiveFocus();
  }));
  QTest::keyClick(window.get(), Qt::Key_Down);
  QTest::keyClick(window.get(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 1; }));
  EXPECT_EQ(ranWhilePresented, std::vector<bool>{false});
}

TEST_F(SourceActions, DisposesOnlyItsOwnController) {
  QPointer<halcy::HalcyMenuPresentationController> own = source->controller();
  ASSERT_TRUE(own);
  halcy::HalcyMenuPresentationController given;
  source->setGivenController(&given);
  EXPECT_EQ(source->controller(), &given);
  EXPECT_EQ(source->presentationController(), &given);
  // The own controller was disposed when the given one came.
  EXPECT_TRUE(!own || own->isDisposed());
  // Given back to none, the source makes a new own one.
  source->setGivenController(nullptr);
  ASSERT_NE(source->controller(), nullptr);
  EXPECT_NE(source->controller(), &given);
  EXPECT_FALSE(source->controller()->isDisposed());
  source->setGivenController(&given);
  source.reset();
  EXPECT_FALSE(given.isDisposed());
}

#include "context_actions_test.moc"
