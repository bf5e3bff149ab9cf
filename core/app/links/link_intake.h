#pragma once

#include "core/app/links/incoming_formats.h"
#include "core/app/links/pending_entry.h"
#include "core/data/models/invite_link.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace lyrette {

// The platform's incoming links; an error does not end the stream.
class LinkStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 Q_SIGNALS:
  void link(const QUrl& uri);
  void failed(const QString& error, const QString& stack);
};

// The push notifications the user opens; an error does not end the stream.
class PushStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 Q_SIGNALS:
  void opened(const lyrette::PushMessage& message);
  void failed(const QString& error, const QString& stack);
};

// The process's one door for everything arriving from outside its windows. Each arrival is
// classified and parked in the slot of its kind; it never acts on anything itself. Values
// wait until a handler takes them or a newer arrival replaces them.
class LinkIntake : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the process")

 public:
  // Opened pushes count by identity: every opening is new, even with equal content.
  using OpenedPush = std::shared_ptr<const PushMessage>;

  explicit LinkIntake(QObject* parent = nullptr);

  PendingEntry<InviteLink>& inviteSlot() { return _inviteSlot; }
  PendingEntry<HomeShortcut>& shortcutSlot() { return _shortcutSlot; }
  PendingEntry<OpenedPush>& pushOpenSlot() { return _pushOpenSlot; }
  PendingEntry<SharedText>& sharedTextSlot() { return _sharedTextSlot; }
  PendingEntry<DroppedText>& droppedTextSlot() { return _droppedTextSlot; }

  // Offers every link of the stream; a stream attached before is no longer listened to.
  void attach(LinkStream* links);
  // Offers every opened push of the stream, and the push that started the app once the
  // initial open answers with one; replaces an earlier push stream.
  void attachPushes(PushStream* pushes, QCoro::Task<std::optional<PushMessage>> initialOpen);

  // An invite link, else a shared-text link; anything else is only logged. Never throws.
  void offer(const QUrl& uri);
  // Blank text is refused; text holding an invite link anywhere counts as that invite;
  // other text waits whole, untrimmed.
  void offerDropped(const QString& text);
  // A quick action by its platform type string.
  void offerShortcut(const QString& type);
  void offerPush(const PushMessage& message);

 Q_SIGNALS:
  // The Qt face of each slot's notifications.
  void inviteChanged();
  void shortcutChanged();
  void pushChanged();
  void sharedTextChanged();
  void droppedTextChanged();

 private:
  // Subscribes `onData` to the stream's data signal; its errors become warnings naming the
  // label and leave the subscription open.
  template <typename Stream, typename Signal, typename OnData>
  QList<QMetaObject::Connection> _listen(Stream* stream, Signal data, OnData onData,
                                         const QString& label);
  static void _cancel(QList<QMetaObject::Connection>& subscription);
  QCoro::Task<> _offerInitialPush(QCoro::Task<std::optional<PushMessage>> initialOpen);

  PendingEntry<InviteLink> _inviteSlot;
  PendingEntry<HomeShortcut> _shortcutSlot;
  PendingEntry<OpenedPush> _pushOpenSlot;
  PendingEntry<SharedText> _sharedTextSlot;
  PendingEntry<DroppedText> _droppedTextSlot;
  QList<QMetaObject::Connection> _linkSubscription;
  QList<QMetaObject::Connection> _pushSubscription;
};

}  // namespace lyrette
