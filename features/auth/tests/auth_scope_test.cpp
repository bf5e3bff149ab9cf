#include "features/auth/controllers/auth_scope.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/scopes/dependencies_scope.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/tests/auth_fakes.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_AuthPlugin)

using namespace lyrette;
using namespace lyrette::testing;

namespace {

// The scope over a controller whose gateway never leaves the process: no server call is
// made here, only sign-in states that the gateway alone decides.
class AuthScopeTest : public ::testing::Test {
 protected:
  std::unique_ptr<AuthStateController> makeController() {
    return std::make_unique<AuthStateController>(nullptr, gateway, profile, nullptr,
                                                 std::make_shared<SessionEnd>(),
                                                 std::make_shared<TokenStorage>(), nullptr);
  }

  QStringList journal;
  std::shared_ptr<FakeGateway> gateway = std::make_shared<FakeGateway>(journal);
  std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>(journal);
};

TEST_F(AuthScopeTest, ViewsBelowFindTheControllerAndFollowItsState) {
  auto controller = makeController();
  AuthScope scope;
  QQuickItem middle(&scope);
  QQuickItem view(&middle);
  QSignalSpy stateChanges(&scope, &AuthScope::stateChanged);
  QSignalSpy controllerChanges(&scope, &AuthScope::controllerChanged);
  scope.setController(controller.get());
  EXPECT_EQ(controllerChanges.count(), 1);
  EXPECT_EQ(stateChanges.count(), 0);  // idle before and after
  EXPECT_EQ(&AuthScope::controllerOf(&view), controller.get());

  auto signingIn = controller->signInWithGoogle();
  EXPECT_EQ(stateChanges.count(), 1);
  EXPECT_TRUE(AuthScope::stateOf(&view).awaitingBrowser);
  controller->cancelSignIn();
  run(std::move(signingIn));
  EXPECT_EQ(AuthScope::stateOf(&view), AuthState::idle());
  // Clearing an error that is not there is no change.
  const int before = stateChanges.count();
  controller->clearError();
  EXPECT_EQ(stateChanges.count(), before);
  scope.setController(controller.get());
  EXPECT_EQ(controllerChanges.count(), 1);
}

TEST_F(AuthScopeTest, AViewWithoutAScopeAboveGetsTheScopeError) {
  QQuickItem lonely;
  try {
    AuthScope::stateOf(&lonely);
    FAIL() << "no scope error";
  } catch (const ScopeError& error) {
    EXPECT_EQ(error.diagnostics().first(), "No AuthScope widget ancestor found.");
  }
  EXPECT_THROW(AuthScope::controllerOf(&lonely), ScopeError);
}

TEST_F(AuthScopeTest, QmlReadsTheStateThroughTheAttachedScope) {
  auto controller = makeController();
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Lyrette.Auth
    AuthScope {
      property alias view: view
      Item {
        id: view
        property bool waiting: AuthScope.state.awaitingBrowser
        property bool failed: AuthScope.state.hasError
        property bool hasController: AuthScope.controller !== null
      }
    }
  )",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  auto* scope = qobject_cast<AuthScope*>(root.get());
  auto* view = root->property("view").value<QObject*>();
  EXPECT_FALSE(view->property("hasController").toBool());
  scope->setController(controller.get());
  EXPECT_TRUE(view->property("hasController").toBool());

  auto signingIn = controller->signInWithApple();
  EXPECT_TRUE(view->property("waiting").toBool());
  gateway->signInFailure = AuthFailure(QStringLiteral("provider-failed"));
  gateway->arrive();
  run(std::move(signingIn));
  EXPECT_FALSE(view->property("waiting").toBool());
  EXPECT_TRUE(view->property("failed").toBool());
  QMetaObject::invokeMethod(controller.get(), "clearError");
  EXPECT_FALSE(view->property("failed").toBool());
}

}  // namespace
