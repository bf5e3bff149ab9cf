// The library scope below the Dependencies record: lookups, the first load, vibe words in the
// current language, and the controller's end with the scope.

#include <QQuickItem>

#include "core/app/l10n/controllers/locale_controller.h"
#include "core/di/dependencies.h"
#include "core/di/dependencies_scope.h"
#include "features/library/library_scope.h"
#include "features/library/tests/library_server.h"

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

}  // namespace
}  // namespace lyrette
