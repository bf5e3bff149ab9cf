#include "core/app/push/push_channel.h"

#include "core/data/sources/local/preference_store.h"

namespace lyrette {

QString toString(PushStatus value) {
  return enumDottedText("PushStatus", value);
}
QString toString(PushPermission value) {
  return enumDottedText("PushPermission", value);
}
QString toString(PushChannelId value) {
  return enumDottedText("PushChannelId", value);
}
QString toString(PushImportance value) {
  return enumDottedText("PushImportance", value);
}

PushImportance importanceOf(PushChannelId channel) {
  switch (channel) {
    case PushChannelId::replies:
    case PushChannelId::tracks:
    case PushChannelId::friends:
      return PushImportance::high;
    case PushChannelId::digest:
      return PushImportance::low;
    case PushChannelId::account:
      return PushImportance::normal;
  }
  return PushImportance::normal;
}

std::optional<NotificationKind> kindOf(PushChannelId channel) {
  switch (channel) {
    case PushChannelId::replies:
      return NotificationKind::replies;
    case PushChannelId::tracks:
      return NotificationKind::tracks;
    case PushChannelId::friends:
      return NotificationKind::friends;
    case PushChannelId::digest:
    case PushChannelId::account:
      return std::nullopt;
  }
  return std::nullopt;
}

PushChannelId pushChannelOf(NotificationKind kind) {
  for (const PushChannelId channel : enumValues<PushChannelId>()) {
    if (kindOf(channel) == kind) return channel;
  }
  return PushChannelId::replies;  // unreachable: every kind has a channel
}

std::unique_ptr<MockPushChannel> MockPushChannel::remembered(
    std::shared_ptr<PreferenceStore> preferences) {
  const auto stored =
      byToken<PushPermission>(preferences->getString(QString::fromLatin1(permissionKey)));
  return std::make_unique<MockPushChannel>(stored.value_or(PushPermission::undecided),
                                           std::move(preferences));
}

MockPushChannel::MockPushChannel(PushPermission permission,
                                 std::shared_ptr<PreferenceStore> preferences)
    : _permission(permission), _preferences(std::move(preferences)) {}

QCoro::Task<PushPermission> MockPushChannel::permission() {
  co_return _permission;
}

QCoro::Task<PushPermission> MockPushChannel::request() {
  if (_permission == PushPermission::undecided) {
    _permission = PushPermission::granted;
    co_await _preferences->setString(QString::fromLatin1(permissionKey), QStringLiteral("granted"));
  }
  co_return _permission;
}

QCoro::Task<std::optional<QString>> MockPushChannel::token() {
  co_return QString::fromLatin1(fixedToken);
}

QCoro::Task<QSet<NotificationKind>> MockPushChannel::silencedKinds() {
  co_return {};
}

QCoro::Task<> MockPushChannel::describe(PushVocabulary) {
  co_return;
}

QCoro::Task<> MockPushChannel::clearDelivered(QSet<NotificationKind>) {
  co_return;
}

QCoro::Task<> MockPushChannel::deleteToken() {
  co_return;
}

QCoro::Task<std::optional<PushMessage>> MockPushChannel::initialOpen() {
  co_return std::nullopt;
}

QCoro::Task<bool> MockPushChannel::openSystemSettings() {
  co_return false;
}

}  // namespace lyrette
