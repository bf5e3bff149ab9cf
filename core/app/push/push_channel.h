#pragma once

#include "core/app/links/incoming_formats.h"
#include "core/app/links/link_intake.h"
#include "core/data/models/notification_preferences.h"
#include "core/utils/enum_tokens.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace lyrette {

class PreferenceStore;

enum class PushStatus { unavailable, off, on, blocked };
enum class PushPermission { granted, denied, undecided };
enum class PushChannelId { replies, tracks, friends, digest, account };
// How loudly a platform would announce a channel's notifications.
enum class PushImportance { low, normal, high };

template <>
struct EnumNames<PushStatus> {
  static constexpr std::array<std::string_view, 4> names{"unavailable", "off", "on", "blocked"};
};
template <>
struct EnumNames<PushPermission> {
  static constexpr std::array<std::string_view, 3> names{"granted", "denied", "undecided"};
};
template <>
struct EnumNames<PushChannelId> {
  static constexpr std::array<std::string_view, 5> names{"replies", "tracks", "friends", "digest",
                                                         "account"};
};
template <>
struct EnumNames<PushImportance> {
  static constexpr std::array<std::string_view, 3> names{"low", "normal", "high"};
};

// "PushStatus.on" and the like.
QString toString(PushStatus value);
QString toString(PushPermission value);
QString toString(PushChannelId value);
QString toString(PushImportance value);

PushImportance importanceOf(PushChannelId channel);
std::optional<NotificationKind> kindOf(PushChannelId channel);
// The first channel that carries the kind.
PushChannelId pushChannelOf(NotificationKind kind);

struct PushChannelWords {
  QString name;
  QString description;
  bool operator==(const PushChannelWords&) const = default;
};

// The localized words a channel describes its notification channels with.
struct PushVocabulary {
  QMap<PushChannelId, PushChannelWords> channels;
  QString replyLabel;
  bool operator==(const PushVocabulary&) const = default;
};

// A platform's push and notification service. Linux has none; the mock environment has the
// mock channel below.
class PushChannel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual QString platform() const = 0;
  virtual QCoro::Task<PushPermission> permission() = 0;
  // Asks the user when undecided; the permission afterwards.
  virtual QCoro::Task<PushPermission> request() = 0;
  virtual QCoro::Task<std::optional<QString>> token() = 0;
  virtual QCoro::Task<QSet<NotificationKind>> silencedKinds() = 0;
  virtual QCoro::Task<> describe(PushVocabulary vocabulary) = 0;
  virtual QCoro::Task<> clearDelivered(QSet<NotificationKind> kinds) = 0;
  virtual QCoro::Task<> deleteToken() = 0;
  // Notifications opened while the application runs.
  virtual PushStream* opens() = 0;
  virtual QCoro::Task<std::optional<PushMessage>> initialOpen() = 0;
  virtual bool opensSystemSettings() const = 0;
  virtual QCoro::Task<bool> openSystemSettings() = 0;

 Q_SIGNALS:
  void tokenRefreshed(const QString& token);
};

// The mock environment's channel: a simulated permission kept in the preferences and one
// fixed device token.
class MockPushChannel : public PushChannel {
  Q_OBJECT
 public:
  static constexpr auto permissionKey = "mock.push_permission";
  static constexpr auto fixedToken = "quiet-amber-fox";

  // The stored permission by its exact name; anything else is undecided.
  static std::unique_ptr<MockPushChannel> remembered(std::shared_ptr<PreferenceStore> preferences);
  MockPushChannel(PushPermission permission, std::shared_ptr<PreferenceStore> preferences);

  QString platform() const override { return QStringLiteral("ANDROID"); }
  QCoro::Task<PushPermission> permission() override;
  QCoro::Task<PushPermission> request() override;
  QCoro::Task<std::optional<QString>> token() override;
  QCoro::Task<QSet<NotificationKind>> silencedKinds() override;
  QCoro::Task<> describe(PushVocabulary vocabulary) override;
  QCoro::Task<> clearDelivered(QSet<NotificationKind> kinds) override;
  QCoro::Task<> deleteToken() override;
  PushStream* opens() override { return &_opens; }
  QCoro::Task<std::optional<PushMessage>> initialOpen() override;
  bool opensSystemSettings() const override { return false; }
  QCoro::Task<bool> openSystemSettings() override;

 private:
  PushPermission _permission;
  std::shared_ptr<PreferenceStore> _preferences;
  PushStream _opens;
};

}  // namespace lyrette
