// The Lyrette.Composer module loads from QML: a scope declared in QML builds its composer from
// the Dependencies record above it, views below read it through the attached properties, and
// the letter editor binds to it.

#include "core/app/dependencies.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/draft_store.h"
#include "core/scopes/dependencies_scope.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/screen/token_composer_model.h"
#include "features/composer/tests/composer_mock_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

using ComposerQmlModuleTest = lyrette::testing::ComposerMockTest;

TEST_F(ComposerQmlModuleTest, AScopeDeclaredInQmlServesTheViewsBelowIt) {
  DependencyInherited root(composerDependencies());

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Lyrette.Composer
    ComposerScope {
      id: composer
      Item {
        objectName: "leaf"
        readonly property bool loaded: ComposerScope.state.hasData
        readonly property string query: ComposerScope.state.query
        readonly property bool hasController: ComposerScope.controller !== null
        TokenComposerModel { objectName: "editor"; scope: composer }
      }
    }
  )",
                    QUrl());
  std::unique_ptr<QObject> created(component.beginCreate(engine.rootContext()));
  ASSERT_TRUE(created) << component.errorString().toStdString();
  auto* scope = qobject_cast<ComposerScope*>(created.get());
  ASSERT_TRUE(scope);
  scope->setParentItem(&root);  // the Dependencies record is found when the scope completes
  component.completeCreate();

  auto* leaf = scope->findChild<QQuickItem*>(QStringLiteral("leaf"));
  auto* editor = scope->findChild<TokenComposerModel*>(QStringLiteral("editor"));
  ASSERT_TRUE(leaf && editor);
  EXPECT_TRUE(leaf->property("hasController").toBool());
  EXPECT_EQ(editor->scope(), scope);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return leaf->property("loaded").toBool();
  }));
  editor->input(QStringLiteral("  lumen "));
  EXPECT_EQ(leaf->property("query").toString(), QStringLiteral("lumen"));
}

}  // namespace
