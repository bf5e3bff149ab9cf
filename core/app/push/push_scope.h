#pragma once

#include "core/app/push/push_state.h"
#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace lyrette {

class PushScopeAttached;

// Hands the process's push state to the views below the app root. It does not own the
// controller (the dependency record does): it syncs it on every return of the application
// to the foreground and describes the channels again in each new language.
class PushScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(PushScopeAttached)
  Q_PROPERTY(lyrette::PushStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::PushState state READ state NOTIFY stateChanged)

 public:
  explicit PushScope(QQuickItem* parent = nullptr);
  ~PushScope() override;

  PushStateController* controller() const { return _controller.get(); }
  PushState state() const { return _controller ? _controller->state() : PushState{}; }

  // The scope error without a scope above (or one not built yet).
  static const PushState& stateOf(const QQuickItem* context);
  static PushStateController& controllerOf(const QQuickItem* context);
  static std::optional<PushState> maybeStateOf(const QQuickItem* context);
  static PushStateController* maybeControllerOf(const QQuickItem* context);
  static PushVocabulary vocabularyOf(const AppLocalizations& catalog) {
    return PushStateController::vocabularyOf(catalog);
  }
  static PushScopeAttached* qmlAttachedProperties(QObject* object);

 protected:
  void build(Dependencies& dependencies) override;

 private:
  PushStateController& _checked() const;
  void _describe();

  std::shared_ptr<PushStateController> _controller;
};

// `PushScope.state` and `PushScope.controller` from any view: the unavailable state and no
// controller without a scope above.
class PushScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  LYRETTE_SCOPE_ATTACHED_PROPERTIES(lyrette::PushStateController, lyrette::PushState)

 public:
  explicit PushScopeAttached(QQuickItem* item);
};

}  // namespace lyrette
