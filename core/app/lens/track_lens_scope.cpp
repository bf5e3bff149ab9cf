#include "core/app/lens/track_lens_scope.h"

#include "core/app/lens/track_lens_controller.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

namespace lyrette {

TrackLensScope::TrackLensScope(QQuickItem* parent) : QQuickItem(parent) {}

void TrackLensScope::setController(TrackLensController* controller) {
  if (!_controller.set(controller, this, &TrackLensController::platformChanged,
                       &TrackLensScope::overrideChanged)) {
    return;
  }
  Q_EMIT overrideChanged();
}

std::optional<QString> TrackLensScope::platformOverride() const {
  return controller() ? controller()->platform() : std::nullopt;
}

void TrackLensScope::setPrimaryPlatform(const QString& platformId) {
  if (platformId == _primaryPlatform) return;
  _primaryPlatform = platformId;
  Q_EMIT overrideChanged();
}

std::optional<QString> TrackLensScope::platform() const {
  if (std::optional<QString> chosen = platformOverride()) return chosen;
  if (_primaryPlatform.isEmpty()) return std::nullopt;
  return _primaryPlatform;
}

std::optional<QString> TrackLensScope::platformOf(const QQuickItem* context) {
  const auto* scope = findScope<TrackLensScope>(context);
  return scope ? scope->platform() : std::nullopt;
}

std::optional<QString> TrackLensScope::overrideOf(const QQuickItem* context) {
  return scopeOf<TrackLensScope>(context).platformOverride();
}

TrackLensScopeAttached* TrackLensScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<TrackLensScopeAttached>(object);
}

TrackLensScopeAttached::TrackLensScopeAttached(QQuickItem* item) : QObject(item), _item(item) {
  new AncestorWatch(
      item, [this] { resolve(); }, this);
  resolve();
}

void TrackLensScopeAttached::resolve() {
  auto* scope = findScope<TrackLensScope>(_item);
  if (static_cast<QObject*>(scope) == _scope.data()) return;
  disconnect(_scopeConnection);
  _scope = scope;
  if (scope) {
    _scopeConnection =
        connect(scope, &TrackLensScope::overrideChanged, this, &TrackLensScopeAttached::changed);
  }
  Q_EMIT changed();
}

QString TrackLensScopeAttached::platformOverride() const {
  const auto* scope = qobject_cast<TrackLensScope*>(_scope.data());
  return scope ? scope->platformOverride().value_or(QString()) : QString();
}

QString TrackLensScopeAttached::platform() const {
  const auto* scope = qobject_cast<TrackLensScope*>(_scope.data());
  return scope ? scope->platform().value_or(QString()) : QString();
}

}  // namespace lyrette
