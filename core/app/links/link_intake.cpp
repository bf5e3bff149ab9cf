#include "core/app/links/link_intake.h"

#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

namespace lyrette {

namespace {

// A link may carry a token or someone's text in its path or query: only where it points and
// how long it is reach the log.
QString outlineOf(const QUrl& uri) {
  const QString host = uri.host();
  return uri.scheme() + (host.isEmpty() ? QStringLiteral(":") : QStringLiteral("://") + host) +
         QStringLiteral(" (%1 chars)").arg(uri.toString(QUrl::FullyEncoded).size());
}

}  // namespace

LinkIntake::LinkIntake(QObject* parent) : QObject(parent) {
  _inviteSlot.subscribe([this] { Q_EMIT inviteChanged(); });
  _shortcutSlot.subscribe([this] { Q_EMIT shortcutChanged(); });
  _pushOpenSlot.subscribe([this] { Q_EMIT pushChanged(); });
  _sharedTextSlot.subscribe([this] { Q_EMIT sharedTextChanged(); });
  _droppedTextSlot.subscribe([this] { Q_EMIT droppedTextChanged(); });
}

template <typename Stream, typename Signal, typename OnData>
QList<QMetaObject::Connection> LinkIntake::_listen(Stream* stream, Signal data, OnData onData,
                                                   const QString& label) {
  if (!stream) return {};
  return {
      connect(stream, data, this, onData),
      connect(stream, &Stream::failed, this, [label](const QString& error, const QString& stack) {
        logWarning(QStringLiteral("[LinkIntake] ") + label + QStringLiteral(" failed: ") + error,
                   stack);
      })};
}

void LinkIntake::_cancel(QList<QMetaObject::Connection>& subscription) {
  for (const auto& connection : std::as_const(subscription)) disconnect(connection);
  subscription.clear();
}

void LinkIntake::attach(LinkStream* links) {
  _cancel(_linkSubscription);
  _linkSubscription = _listen(
      links, &LinkStream::link, [this](const QUrl& uri) { offer(uri); },
      QStringLiteral("Link stream"));
}

void LinkIntake::attachPushes(PushStream* pushes,
                              QCoro::Task<std::optional<PushMessage>> initialOpen) {
  _cancel(_pushSubscription);
  _pushSubscription = _listen(
      pushes, &PushStream::opened, [this](const PushMessage& message) { offerPush(message); },
      QStringLiteral("Push stream"));
  auto offering = _offerInitialPush(std::move(initialOpen));
  detach(std::move(offering), QStringLiteral("LinkIntake"));
}

QCoro::Task<> LinkIntake::_offerInitialPush(QCoro::Task<std::optional<PushMessage>> initialOpen) {
  QPointer<LinkIntake> self(this);
  std::optional<PushMessage> message;
  try {
    message = co_await std::move(initialOpen);
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[LinkIntake] Initial push failed: ") +
               QString::fromUtf8(error.what()));
    co_return;
  }
  if (self && message) self->offerPush(*message);
}

void LinkIntake::offer(const QUrl& uri) {
  if (auto invite = InviteLink::parse(uri)) {
    logInfo(QStringLiteral("[LinkIntake] Invite link received"));
    _inviteSlot.set(std::move(invite));
  } else if (auto shared = SharedText::parse(uri)) {
    logInfo(QStringLiteral("[LinkIntake] Shared text received: ") + shared->toString());
    _sharedTextSlot.set(std::move(shared));
  } else {
    logWarning(QStringLiteral("[LinkIntake] Not an invite link: ") + outlineOf(uri));
  }
}

void LinkIntake::offerDropped(const QString& text) {
  auto dropped = DroppedText::of(text);
  if (!dropped) {
    logWarning(QStringLiteral("[LinkIntake] Empty drop"));
  } else if (auto invite = InviteLink::parseText(text)) {
    logInfo(QStringLiteral("[LinkIntake] Invite link dropped"));
    _inviteSlot.set(std::move(invite));
  } else {
    logInfo(QStringLiteral("[LinkIntake] Dropped text received: ") + dropped->toString());
    _droppedTextSlot.set(std::move(dropped));
  }
}

void LinkIntake::offerShortcut(const QString& type) {
  if (const auto shortcut = parseHomeShortcut(type)) {
    logInfo(QStringLiteral("[LinkIntake] Home shortcut received: ") + type);
    _shortcutSlot.set(shortcut);
  } else {
    logWarning(QStringLiteral("[LinkIntake] Unknown home shortcut: ") + type);
  }
}

void LinkIntake::offerPush(const PushMessage& message) {
  logInfo(QStringLiteral("[LinkIntake] Push opened: ") + message.toString());
  _pushOpenSlot.set(std::make_shared<const PushMessage>(message));
}

}  // namespace lyrette
