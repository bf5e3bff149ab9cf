// The composer's small views in a real window, over a composer on the mock backend.

#include "core/di/dependencies_scope.h"
#include "features/composer/composer_scope.h"
#include "features/composer/tests/composer_mock_fixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

class ComposerViewsQuickTest : public lyrette::testing::ComposerMockTest {
 protected:
  ComposerScope* load(DependencyInherited& root, const QByteArray& views) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    component = std::make_unique<QQmlComponent>(&engine);
    component->setData("import QtQuick\nimport Lyrette.Core\nimport Lyrette.Composer\n"
                       "ComposerScope { width: 400; height: 400\n" + views + "\n}",
                       QUrl());
    created.reset(component->beginCreate(engine.rootContext()));
    EXPECT_TRUE(created) << component->errorString().toStdString();
    if (!created) return nullptr;
    auto* scope = qobject_cast<ComposerScope*>(created.get());
    scope->setParentItem(&root);
    component->completeCreate();
    root.setParentItem(window.contentItem());
    window.resize(400, 400);
    window.show();
    return scope;
  }

  QQuickWindow window;
  QQmlEngine engine;
  std::unique_ptr<QQmlComponent> component;
  std::unique_ptr<QObject> created;
};

TEST_F(ComposerViewsQuickTest, TheSmallViewsReadTheComposerAndTheirFields) {
  DependencyInherited root(composerDependencies());
  auto* scope = load(root, R"(
    property string dropped
    Column {
      SendArrow { objectName: "arrow" }
      ReplyContextLine { objectName: "reply"; width: 300; mediaName: "Blue Hour"; onDrop: () => parent.parent.dropped = "yes" }
      LockedRecipient { objectName: "locked"; width: 300 }
      VinylThumb { objectName: "thumb"; status: 1 }
    })");
  ASSERT_TRUE(scope);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return scope->state().hasData();
  }));

  auto* arrow = scope->findChild<QQuickItem*>(QStringLiteral("arrow"));
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->property("label").toString(), QStringLiteral("Send"));
  EXPECT_FALSE(arrow->property("canPress").toBool());  // no music item yet

  auto* replyText = scope->findChild<QQuickItem*>(QStringLiteral("replyText"));
  ASSERT_TRUE(replyText);
  EXPECT_EQ(replyText->property("text").toString(), QStringLiteral("In reply to Blue Hour"));
  auto* drop = scope->findChild<QQuickItem*>(QStringLiteral("replyDrop"));
  ASSERT_TRUE(drop);
  QMetaObject::invokeMethod(drop->findChild<QQuickItem*>(), "activate");
  EXPECT_EQ(scope->property("dropped").toString(), QStringLiteral("yes"));

  // Nobody chosen: the locked line takes no room; choosing oneself shows "You".
  auto* locked = scope->findChild<QQuickItem*>(QStringLiteral("locked"));
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->implicitHeight(), 0);
  scope->controller()->toggleSelf();
  auto* names = scope->findChild<QQuickItem*>(QStringLiteral("lockedNames"));
  ASSERT_TRUE(names);
  EXPECT_EQ(names->property("text").toString(), QStringLiteral("You"));
  EXPECT_GT(locked->implicitHeight(), 0);

  // A pending record turns on the window's frames.
  auto* thumb = scope->findChild<QQuickItem*>(QStringLiteral("thumb"));
  ASSERT_TRUE(thumb);
  auto* motion = qvariant_cast<QObject*>(thumb->property("motion"));
  ASSERT_TRUE(motion);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return motion->property("turn").toDouble() > 0.05; }));
  EXPECT_EQ(motion->property("out").toDouble(), 0);
}

}  // namespace
