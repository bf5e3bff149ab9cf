#pragma once

#include "core/scopes/feature_scope.h"
#include "core/scopes/scope_attached.h"
#include "features/profile/controllers/lastfm_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace lyrette {

class LastfmScopeAttached;
class LastfmScopeNotifier;

// Owns the Last.fm controller for as long as the profile space's screen lives, so the profile
// list's Last.fm row, the Last.fm page and the developer group share one connection. Loads it
// when built, then asks for a completion whenever the app comes back while an approval is
// awaited (and once at once, for an approval awaited before a restart).
//
// Others follow it through `stateChanged` (C++) or the attached `LastfmScope.state` (QML),
// and act through the scope object; `LastfmScope::connectionChanged` tells listeners outside
// the profile space (the composer's recent tracks) that the link itself changed.
class LastfmScope : public FeatureScope {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(LastfmScopeAttached)
  Q_PROPERTY(lyrette::LastfmStateController* controller READ controller NOTIFY controllerChanged)
  Q_PROPERTY(lyrette::LastfmState state READ state NOTIFY stateChanged)

 public:
  explicit LastfmScope(QQuickItem* parent = nullptr);
  ~LastfmScope() override;

  LastfmStateController* controller() const { return _controller.get(); }
  LastfmState state() const {
    if (_sample) return *_sample;
    return _controller ? _controller->state() : LastfmState{};
  }

  // Lookups from a view: the scope error naming LastfmScope when none is above context.
  static LastfmState stateOf(const QQuickItem* context);
  static LastfmScope& scopeControllerOf(const QQuickItem* context);
  // None outside a (built) scope.
  static std::optional<LastfmState> maybeStateOf(const QQuickItem* context);

  // The controller's operations; they throw the scope error before the scope is built.
  QCoro::Task<> load();
  QCoro::Task<LastfmCheck> check();
  QCoro::Task<> connect();
  QCoro::Task<> disconnect();
  void cancel();

  // The page's actions: each runs the operation and, while the page still exists, shows the
  // page's toast for its outcome.
  Q_INVOKABLE void connectFrom(QQuickItem* page);
  Q_INVOKABLE void checkFrom(QQuickItem* page);
  Q_INVOKABLE void disconnectFrom(QQuickItem* page);
  Q_INVOKABLE void startLoad();
  Q_INVOKABLE void startCancel() { cancel(); }
  // A connection shown without a server, for the gallery: "connected", "username",
  // "connectedAt" (ISO 8601), "awaiting" and "expired".
  Q_INVOKABLE void showSample(const QVariantMap& sample);
  // "Connected since <date>" in the language of context; empty when the time is not known.
  Q_INVOKABLE QString connectedSince(QQuickItem* context) const;

  // Process-wide: a scope's link went from connected to not or back (or its user changed).
  static LastfmScopeNotifier& notifier();

  static LastfmScopeAttached* qmlAttachedProperties(QObject* object);

 protected:
  void build(Dependencies& dependencies) override;

 private:
  void _onResume();
  LastfmStateController& _required() const;

  std::unique_ptr<LastfmStateController> _controller;
  std::optional<LastfmState> _sample;
  std::optional<QString> _linkedAs;  // the last link told to the notifier
};

// Tells whoever shows Last.fm data that the account's link changed.
class LastfmScopeNotifier : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  // The Last.fm user the account is now linked to; empty when not linked.
  void connectionChanged(const QString& username, bool connected);
};

class LastfmScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::LastfmState state READ state NOTIFY changed)
  Q_PROPERTY(lyrette::LastfmScope* scope READ scope NOTIFY changed)

 public:
  explicit LastfmScopeAttached(QQuickItem* item);

  LastfmState state() const;
  LastfmScope* scope() const { return ScopeAttached::scope<LastfmScope>(); }
};

}  // namespace lyrette
