#include "core/app/dependencies.h"
#include "core/scopes/dependencies_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/tests/mail_fixtures.h"
#include "features/mail/tests/scripted_api.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)

namespace lyrette {
namespace {

using namespace lyrette::testing;

class MailScopesTest : public ::testing::Test {
 protected:
  MailScopesTest() {
    dependencies->api.set(api);
    api->correspondents.set({give(mailOf({friendRow("ann")}))});
  }

  std::shared_ptr<ScriptedApi> api = std::make_shared<ScriptedApi>();
  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  DependencyInherited root{dependencies};
};

TEST_F(MailScopesTest, FindCorrespondentReadsAgainOnlyForSomeoneAbsent) {
  QQuickItem outside;
  EXPECT_EQ(MailScope::maybeScopeControllerOf(&outside), nullptr);
  EXPECT_THROW(MailScope::scopeControllerOf(&outside), ScopeError);

  auto* scope = new MailScope();
  scope->setParentItem(&root);
  auto* view = new QQuickItem(scope);
  EXPECT_EQ(api->calls, QStringList{"watchCorrespondents"});  // the first load, at once
  EXPECT_EQ(MailScope::stateOf(view).friends.size(), 1);
  MailScope& mail = MailScope::scopeControllerOf(view);

  EXPECT_EQ(run(mail.findCorrespondent("ann"))->id, "ann");
  EXPECT_EQ(api->calls.size(), 1);

  api->correspondents.set({give(mailOf({friendRow("ann"), friendRow("bo")}))});
  EXPECT_EQ(run(mail.findCorrespondent("bo"))->id, "bo");
  EXPECT_EQ(api->calls, (QStringList{"watchCorrespondents", "watchCorrespondents fresh"}));
  EXPECT_EQ(run(mail.findCorrespondent("nobody")), std::nullopt);
  EXPECT_EQ(api->calls.size(), 3);

  QPointer<MailStateController> controller = scope->controller();
  delete scope;
  EXPECT_TRUE(controller.isNull());
}

TEST_F(MailScopesTest, ConversationScopeOpensOnceTheFirstLoadEnds) {
  auto network = std::make_shared<Gate>();
  api->conversation.set(
      {waitFor<QList<ConversationItem>>(network), give(QList<ConversationItem>{})});
  auto* scope = new ConversationScope();
  scope->setCorrespondentId("ann");
  scope->setParentItem(&root);
  auto* view = new QQuickItem(scope);
  EXPECT_EQ(api->calls, QStringList{"watchConversation ann"});
  EXPECT_FALSE(scope->isOpened());
  EXPECT_EQ(ConversationScope::stateOf(view).stateType, StateType::loading);
  network->open();
  run(ConversationScope::scopeControllerOf(view).opened());
  EXPECT_TRUE(scope->isOpened());
  EXPECT_EQ(ConversationScope::stateOf(view).stateType, StateType::success);

  QQuickItem outside;
  EXPECT_THROW(ConversationScope::stateOf(&outside), ScopeError);
  delete scope;
}

TEST_F(MailScopesTest, QmlReachesTheNearestScopeThroughTheAttachedProperty) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Lyrette.Mail
    MailScope {
      property alias probe: probe
      Item {
        id: probe
        readonly property int friends: MailScope.state.friendCount
        readonly property bool hasController: MailScope.controller !== null
      }
    }
  )",
                    QUrl("qrc:/test/MailScopeProbe.qml"));
  std::unique_ptr<QObject> created(component.beginCreate(engine.rootContext()));
  ASSERT_TRUE(created) << component.errorString().toStdString();
  auto* scope = qobject_cast<MailScope*>(created.get());
  scope->setParentItem(&root);
  component.completeCreate();
  auto* probe = scope->property("probe").value<QObject*>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->property("friends").toInt(), 1);
  EXPECT_TRUE(probe->property("hasController").toBool());
}

}  // namespace
}  // namespace lyrette
