#include "features/profile/controllers/profile_scope.h"

#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/media/media_opener.h"
#include "features/profile/screen/platform_picker_model.h"

#include <QQuickWindow>

#include <vector>

namespace lyrette {

namespace {

// Every live scope, for views that lie outside them.
std::vector<ProfileScope*>& liveScopes() {
  static std::vector<ProfileScope*> scopes;
  return scopes;
}

}  // namespace

ProfileScope::ProfileScope(QQuickItem* parent) : QQuickItem(parent) {
  liveScopes().push_back(this);
  // Opening media (in core) reads the primary platform through its port; the first scope
  // fills it. Asking for a platform waits for the platform picker sheet.
  static const bool filled = [] {
    MediaOpener::setProfileAccess(
        {.platformOf =
             [](const QQuickItem* context) {
               const ProfileScope* scope = servingOf(context);
               const auto profile = scope ? scope->state().profile : std::nullopt;
               return profile ? profile->primaryPlatformId : std::nullopt;
             },
         .askPrimaryPlatform = [](QQuickItem* context) { return askPrimaryPlatform(context); }});
    return true;
  }();
  Q_UNUSED(filled);
}

ProfileScope::~ProfileScope() {
  std::erase(liveScopes(), this);
}

ProfileScope* ProfileScope::servingOf(const QQuickItem* context) {
  if (!context) return nullptr;
  if (auto* nearest = findScope<ProfileScope>(context)) return nearest;
  QQuickWindow* window = context->window();
  if (!window) return nullptr;
  for (ProfileScope* scope : liveScopes()) {
    if (scope->window() == window && scope->controller()) return scope;
  }
  return nullptr;
}

void ProfileScope::setController(ProfileStateController* controller) {
  if (!_controller.set(controller, this, &ProfileStateController::stateChanged,
                       &ProfileScope::stateChanged)) {
    return;
  }
  Q_EMIT controllerChanged();
  Q_EMIT stateChanged();
}

ProfileStateController& ProfileScope::controllerOf(const QQuickItem* context) {
  auto& scope = scopeOf<ProfileScope>(context);
  if (!scope.controller()) throwScopeError(context, QStringLiteral("ProfileScope"));
  return *scope.controller();
}

ProfileState ProfileScope::stateOf(const QQuickItem* context) {
  return scopeOf<ProfileScope>(context).state();
}

std::optional<UserProfile> ProfileScope::profileOf(const QQuickItem* context) {
  return stateOf(context).profile;
}

std::optional<QString> ProfileScope::platformOf(const QQuickItem* context) {
  const auto profile = profileOf(context);
  return profile ? profile->primaryPlatformId : std::nullopt;
}

ProfileScopeAttached* ProfileScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ProfileScopeAttached>(object);
}

ProfileScopeAttached::ProfileScopeAttached(QQuickItem* item)
    : ScopeAttached(item, ProfileScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(controllerChanged())}) {}

ProfileState ProfileScopeAttached::state() const {
  return _scope() ? _scope()->state() : ProfileState{};
}

ProfileStateController* ProfileScopeAttached::controller() const {
  return _scope() ? _scope()->controller() : nullptr;
}

QString ProfileScopeAttached::primaryPlatform() const {
  const auto profile = state().profile;
  return profile ? profile->primaryPlatformId.value_or(QString()) : QString();
}

}  // namespace lyrette
