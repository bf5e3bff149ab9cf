#pragma once

#include "core/scopes/scope_attached.h"
#include "core/scopes/scope_controller.h"
#include "features/auth/controllers/auth_state.h"
#include "features/auth/controllers/auth_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace lyrette {

class AuthScopeAttached;

// Hands the auth controller and its state to the views below it (the sign-in screen, the
// profile settings). The app root sets the controller it made and mounts the scope directly
// above the app navigator. QML reads `AuthScope.state` (follows every change) and
// `AuthScope.controller`.
class AuthScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(AuthScopeAttached)
  Q_PROPERTY(lyrette::AuthStateController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)
  Q_PROPERTY(lyrette::AuthState state READ state NOTIFY stateChanged)

 public:
  explicit AuthScope(QQuickItem* parent = nullptr);

  AuthStateController* controller() const { return _controller.get(); }
  void setController(AuthStateController* controller);
  // The controller's state; the idle state while no controller is set.
  AuthState state() const;

  // The state of the nearest scope above context; a C++ view that must follow it connects to
  // that scope's stateChanged. The scope error naming AuthScope when there is none.
  static AuthState stateOf(const QQuickItem* context);
  // The controller of the nearest scope above context, without following it.
  static AuthStateController& controllerOf(const QQuickItem* context);

  // The product web site's language tag for pages opened from context ("en" outside the app).
  static QString siteLanguageOf(const QQuickItem* context);
  // The controller's next browser page (a Google or Apple sign-in, or Apple's confirmation
  // before a deletion) goes to the clipboard in that language rather than to the browser: a
  // user whose browser did not come up opens it by hand. The caller then starts the attempt.
  static void copyNextBrowserPage(AuthStateController& controller, const QString& languageTag);

  static AuthScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  // Only when the new state differs from the old one.
  void stateChanged();
  // Only when another controller object is set.
  void controllerChanged();

 private:
  ScopeController<AuthStateController> _controller;
};

class AuthScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  // Null, and the idle state, without a scope above.
  LYRETTE_SCOPE_ATTACHED_PROPERTIES(lyrette::AuthStateController, lyrette::AuthState)

 public:
  explicit AuthScopeAttached(QQuickItem* item);

 private:
  AuthScope* _scope() const { return scope<AuthScope>(); }
};

}  // namespace lyrette
