#pragma once

#include "core/app/push/push_channel.h"
#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;
class PreferenceStore;

// What the app knows about push notifications.
struct PushState {
  Q_GADGET
  QML_VALUE_TYPE(pushState)
  Q_PROPERTY(QString status READ statusName CONSTANT)
  Q_PROPERTY(bool busy MEMBER busy CONSTANT)
  Q_PROPERTY(bool offerDismissed MEMBER offerDismissed CONSTANT)

 public:
  PushStatus status = PushStatus::unavailable;
  bool busy = false;
  bool offerDismissed = false;
  QSet<NotificationKind> silenced;

  QString statusName() const { return enumNameText(status); }
  bool operator==(const PushState&) const = default;
};

// The server's side of the device token; the REST client in production.
struct PushTokenServer {
  std::function<QCoro::Task<>(QString platform, QString token)> registerToken;
  std::function<QCoro::Task<>(QString token)> deleteToken;
};

// Owns the wish for pushes, the system's permission, the registered device token and the
// silenced kinds. Without a channel (production on Linux) the status is unavailable and only
// forget does any work: it deletes a token an earlier run registered.
class PushStateController : public StateController<PushState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the start-up load")
  Q_PROPERTY(lyrette::PushState state READ state NOTIFY stateChanged)

 public:
  static constexpr auto enabledKey = "notifications_enabled";
  static constexpr auto offerDismissedKey = "notifications.offer_dismissed";
  static constexpr auto tokenKey = "fcm_token";
  static constexpr auto tokenSentAtKey = "fcm_token_sent_at";
  static constexpr std::chrono::hours registrationLifetime{24 * 7};

  PushStateController(PushTokenServer server, std::shared_ptr<PushChannel> channel,
                      std::shared_ptr<PreferenceStore> preferences,
                      const Clock& clock = Clock::system(), QObject* parent = nullptr);

  QCoro::Task<> sync();
  // The resulting status; none when enabling failed.
  QCoro::Task<std::optional<PushStatus>> enable();
  // False when it failed.
  QCoro::Task<bool> disable();
  // Sign-out.
  QCoro::Task<> forget();
  QCoro::Task<> dismissOffer();
  QCoro::Task<> describe(PushVocabulary vocabulary);
  QCoro::Task<> clearDelivered(QSet<NotificationKind> kinds);
  bool opensSystemSettings() const;
  QCoro::Task<bool> openSystemSettings();

  // The vocabulary in the catalog's language.
  static PushVocabulary vocabularyOf(const AppLocalizations& catalog);

 private:
  bool _wanted() const;
  bool _registrationDue() const;
  // The token was registered and is not due again.
  bool _isRegistered(const QString& token) const;
  QCoro::Task<> _register();
  QCoro::Task<> _unregister();
  QCoro::Task<QSet<NotificationKind>> _silenced();
  QCoro::Task<> _switchOn();
  void _onTokenRefresh();

  PushTokenServer _server;
  std::shared_ptr<PushChannel> _channel;
  std::shared_ptr<PreferenceStore> _preferences;
  const Clock& _clock;
  std::optional<PushVocabulary> _described;
};

}  // namespace lyrette
