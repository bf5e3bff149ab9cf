// The library scope below the Dependencies record: lookups, the first load, vibe words in the
// current language, and the controller's end with the scope.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/QQmlExtensionPlugin>

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/scopes/dependencies_scope.h"
#include "features/library/controllers/library_scope.h"
#include "features/library/tests/library_server.h"

Q_IMPORT_QML_PLUGIN(Lyrette_LibraryPlugin)

namespace lyrette {
namespace {

using testing::letter;
using testing::run;

class LibraryScopeTest : public testing::LibraryServerTest {
 protected:
  void SetUp() override {
    LibraryServerTest::SetUp();
    dependencies->localStorage.set(preferences);
    dependencies->api.set(api);
    locale = std::make_shared<LocaleController>(preferences);
    dependencies->localeController.set(locale);
  }

  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  std::shared_ptr<LocaleController> locale;
  DependencyInherited root{dependencies};
};

TEST_F(LibraryScopeTest, OutsideAScopeLookupsGiveNoneOrTheScopeError) {
  QQuickItem lonely(&root);
  EXPECT_EQ(LibraryScope::maybeStateOf(&lonely), nullptr);
  EXPECT_EQ(LibraryScope::maybeScopeControllerOf(&lonely), nullptr);
  try {
    LibraryScope::stateOf(&lonely);
    FAIL() << "no scope error";
  } catch (const ScopeError& error) {
    EXPECT_TRUE(error.diagnostics().join(' ').contains("LibraryScope"));
  }
  EXPECT_THROW(LibraryScope::scopeControllerOf(&lonely), ScopeError);
}

TEST_F(LibraryScopeTest, TheScopeLoadsAtOnceAndEndsItsControllerWithItself) {
  library = {letter("a", 1)};
  auto* scope = new LibraryScope;
  scope->setParentItem(&root);
  QQuickItem view;
  view.setParentItem(scope);
  ASSERT_NE(LibraryScope::maybeStateOf(&view), nullptr);
  settle([&] { return LibraryScope::stateOf(&view).stateType == StateType::success; });
  EXPECT_EQ(LibraryScope::stateOf(&view).freshCount(), 1);

  LibraryScopeState& forward = LibraryScope::scopeControllerOf(&view);
  EXPECT_EQ(&forward, LibraryScope::maybeScopeControllerOf(&view));
  forward.setView(LibraryView::archive);
  EXPECT_EQ(LibraryScope::stateOf(&view).view, LibraryView::archive);
  QPointer<LibraryStateController> owned(&forward.controller());
  EXPECT_THROW(forward.setController({}, locale), std::logic_error);

  view.setParentItem(nullptr);
  delete scope;
  EXPECT_TRUE(owned.isNull());
}

TEST_F(LibraryScopeTest, VibeWordsResolveInTheCurrentLanguage) {
  LibraryScope scope;
  scope.setParentItem(&root);
  const LibraryScopeState& forward = *scope.scopeState();
  EXPECT_TRUE(forward.resolveVibes("lo").isEmpty());  // too short
  EXPECT_EQ(forward.resolveVibes("loud"), (QList<Vibe>{Vibe::joy, Vibe::power, Vibe::tension}));
  EXPECT_EQ(forward.resolveVibes("qui"),
            (QList<Vibe>{Vibe::sadness, Vibe::peacefulness, Vibe::tenderness}));
  run(locale->setLocale(AppLocale::ru));
  EXPECT_EQ(forward.resolveVibes(QString::fromUtf8("громк")),
            (QList<Vibe>{Vibe::joy, Vibe::power, Vibe::tension}));
  scope.setParentItem(nullptr);
}

TEST_F(LibraryScopeTest, QmlReadsTheStateAndActsThroughTheAttachedScope) {
  library = {letter("a", 1), letter("b", 2)};
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
import QtQuick
import Lyrette.Library
LibraryScope {
    property alias fresh: view.fresh
    property alias searching: view.searching
    function flipSort() { view.flipSort() }
    Item {
        id: view
        property int fresh: LibraryScope.state.freshCount
        property bool searching: LibraryScope.state.isSearching
        function flipSort() { LibraryScope.controller.toggleSortDirection() }
    }
}
)",
                    QUrl());
  // Placed below the Dependencies root before it completes, as a loader places it.
  std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
  ASSERT_TRUE(object) << component.errorString().toStdString();
  auto* scope = qobject_cast<LibraryScope*>(object.get());
  ASSERT_NE(scope, nullptr);
  scope->setParentItem(&root);
  component.completeCreate();
  ASSERT_TRUE(scope->isReady());
  settle([&] { return scope->property("fresh").toInt() == 2; });
  EXPECT_FALSE(scope->property("searching").toBool());
  QMetaObject::invokeMethod(scope, "flipSort");
  EXPECT_EQ(scope->state().sortDirection, LibrarySortDirection::asc);
  scope->setParentItem(nullptr);
}

}  // namespace
}  // namespace lyrette
