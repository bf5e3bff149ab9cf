#include "features/auth/controllers/auth_scope.h"

#include "core/app/config/site_links.h"
#include "core/app/dependencies.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "features/auth/controllers/auth_state_controller.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lyrette {

AuthScope::AuthScope(QQuickItem* parent) : QQuickItem(parent) {}

void AuthScope::setController(AuthStateController* controller) {
  const AuthState before = state();
  if (!_controller.set(controller, this, &AuthStateController::stateChanged,
                       &AuthScope::stateChanged)) {
    return;
  }
  Q_EMIT controllerChanged();
  if (!(state() == before)) Q_EMIT stateChanged();
}

AuthState AuthScope::state() const {
  return controller() ? controller()->state() : AuthState::idle();
}

AuthState AuthScope::stateOf(const QQuickItem* context) {
  return scopeOf<AuthScope>(context).state();
}

AuthStateController& AuthScope::controllerOf(const QQuickItem* context) {
  auto& scope = scopeOf<AuthScope>(context);
  if (!scope.controller()) throw std::logic_error("AuthScope has no controller");
  return *scope.controller();
}

QString AuthScope::siteLanguageOf(const QQuickItem* context) {
  auto* root = findScope<DependencyInherited>(context);
  if (root && root->dependencies() && root->dependencies()->localeController.isSet())
    return SiteLinks::languageOf(*root->dependencies()->localeController.get());
  return QStringLiteral("en");
}

void AuthScope::copyNextBrowserPage(AuthStateController& controller, const QString& languageTag) {
  controller.openNextSignInWith([languageTag](const QUrl& page) -> QCoro::Task<bool> {
    QGuiApplication::clipboard()->setText(
        SiteLinks::inLanguage(page, languageTag).toString(QUrl::FullyEncoded));
    co_return true;
  });
}

AuthScopeAttached* AuthScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<AuthScopeAttached>(object);
}

AuthScopeAttached::AuthScopeAttached(QQuickItem* item)
    : ScopeAttached(item, AuthScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(controllerChanged())}) {}

AuthStateController* AuthScopeAttached::controller() const {
  return _scope() ? _scope()->controller() : nullptr;
}

AuthState AuthScopeAttached::state() const {
  return _scope() ? _scope()->state() : AuthState::idle();
}

}  // namespace lyrette
