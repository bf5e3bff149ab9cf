#include "features/share_target/controllers/share_target_scope.h"

#include "core/app/dependencies.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "features/profile/controllers/profile_state_controller.h"

namespace lyrette {

ShareTargetScope::ShareTargetScope(QQuickItem* parent) : FeatureScope(parent) {}

ShareTargetScope::~ShareTargetScope() {
  if (_controller) _controller->dispose();
  if (_profile) _profile->dispose();
}

void ShareTargetScope::setHost(ShareTargetHost* host) {
  if (_host == host) return;
  _host = host;
  Q_EMIT hostChanged();
}

void ShareTargetScope::build(Dependencies& dependencies) {
  _profile = std::make_unique<ProfileStateController>(dependencies.api.get());
  _controller = std::make_unique<ShareTargetStateController>(
      _host, dependencies.authGateway.get(), dependencies.api.get(), _profile.get());
  _trackLens = dependencies.trackLensController.get().get();
  adopt(*_controller);
  detach(_controller->open());
}

ShareTargetState ShareTargetScope::state() const {
  return _controller ? _controller->state() : ShareTargetState{};
}

QCoro::Task<> ShareTargetScope::finish() {
  if (!_controller) return []() -> QCoro::Task<> { co_return; }();
  return _controller->finish();
}

ShareTargetState ShareTargetScope::stateOf(const QQuickItem* context) {
  return scopeControllerOf(context).state();
}

ShareTargetScope& ShareTargetScope::scopeControllerOf(const QQuickItem* context) {
  auto& scope = scopeOf<ShareTargetScope>(context);
  if (!scope._controller) throwScopeError(context, QStringLiteral("ShareTargetScope"));
  return scope;
}

ShareTargetScopeAttached* ShareTargetScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ShareTargetScopeAttached>(object);
}

ShareTargetScopeAttached::ShareTargetScopeAttached(QQuickItem* item)
    : ScopeAttached(item, ShareTargetScope::staticMetaObject, SIGNAL(stateChanged())) {}

ShareTargetState ShareTargetScopeAttached::state() const {
  auto* scope = this->scope<ShareTargetScope>();
  return scope ? scope->state() : ShareTargetState{};
}

}  // namespace lyrette
