#pragma once

#include "features/mail/conversation/screen/conversation_screen_state.h"
#include "features/mail/conversation/screen/thread_row.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace lyrette {

// One letter's row as the thread's item and the reaction sheet show it, read from the screen's
// rows in C++ whenever they change: each part tells of a change only when it differs, so an item
// whose letter stayed the same evaluates nothing when another letter, the highlight or a chain
// changes. A letter that has left the thread keeps its last look while it goes.
class ThreadRowView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ConversationScreenState* screenState READ screenState WRITE setScreenState
                 NOTIFY screenStateChanged)
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)

  Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY decorationChanged)
  Q_PROPERTY(bool unreadDivider READ unreadDivider NOTIFY decorationChanged)
  Q_PROPERTY(bool gap READ gap NOTIFY decorationChanged)

  Q_PROPERTY(bool sent READ sent NOTIFY lookChanged)
  Q_PROPERTY(bool tinted READ tinted NOTIFY lookChanged)
  Q_PROPERTY(bool highlighted READ highlighted NOTIFY lookChanged)
  Q_PROPERTY(bool dimmed READ dimmed NOTIFY lookChanged)
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY lookChanged)
  Q_PROPERTY(bool ghostReaction READ ghostReaction NOTIFY lookChanged)
  Q_PROPERTY(bool canReact READ canReact NOTIFY lookChanged)

  // The media as the opening gesture takes it.
  Q_PROPERTY(QVariant media READ media NOTIFY contentChanged)
  Q_PROPERTY(QString mediaName READ mediaName NOTIFY contentChanged)
  Q_PROPERTY(QString artistName READ artistName NOTIFY contentChanged)
  Q_PROPERTY(QString artworkUrl READ artworkUrl NOTIFY contentChanged)
  Q_PROPERTY(bool pending READ pending NOTIFY contentChanged)
  Q_PROPERTY(QString vibe READ vibe NOTIFY contentChanged)
  Q_PROPERTY(int vibeIndex READ vibeIndex NOTIFY contentChanged)
  Q_PROPERTY(QString time READ time NOTIFY contentChanged)
  Q_PROPERTY(QString note READ note NOTIFY contentChanged)
  Q_PROPERTY(QString noteRemovedText READ noteRemovedText NOTIFY contentChanged)
  Q_PROPERTY(bool isReply READ isReply NOTIFY contentChanged)
  Q_PROPERTY(QString replyName READ replyName NOTIFY contentChanged)
  Q_PROPERTY(QString replyArtworkUrl READ replyArtworkUrl NOTIFY contentChanged)
  Q_PROPERTY(QString spokenName READ spokenName NOTIFY contentChanged)
  Q_PROPERTY(QString spokenState READ spokenState NOTIFY contentChanged)

  // The reaction's token, or "".
  Q_PROPERTY(QString reaction READ reaction NOTIFY reactionChanged)
  Q_PROPERTY(QString reactionLabel READ reactionLabel NOTIFY reactionChanged)
  Q_PROPERTY(QString reactionMessage READ reactionMessage NOTIFY reactionChanged)
  Q_PROPERTY(bool reactionMessageRemoved READ reactionMessageRemoved NOTIFY reactionChanged)
  Q_PROPERTY(bool reactionCut READ reactionCut NOTIFY reactionChanged)
  // The saved reaction message, or null.
  Q_PROPERTY(QVariant savedMessage READ savedMessage NOTIFY reactionChanged)
  // The moderation rule that removed the saved message, or null.
  Q_PROPERTY(QVariant savedMessageRemoved READ savedMessageRemoved NOTIFY reactionChanged)

 public:
  explicit ThreadRowView(QObject* parent = nullptr);

  ConversationScreenState* screenState() const { return _screen; }
  void setScreenState(ConversationScreenState* screen);
  QString key() const { return _key; }
  void setKey(const QString& key);
  const ThreadRow& row() const { return _row; }

  QString dayLabel() const { return _row.decoration.dayLabel; }
  bool unreadDivider() const { return _row.decoration.unreadDivider; }
  bool gap() const { return _row.decoration.gap; }
  bool sent() const { return _row.look.sent; }
  bool tinted() const { return _row.look.tinted; }
  bool highlighted() const { return _row.look.highlighted; }
  bool dimmed() const { return _row.look.dimmed; }
  bool awaiting() const { return _row.look.awaiting; }
  bool ghostReaction() const { return _row.look.ghostReaction; }
  bool canReact() const { return _row.look.canReact; }
  QVariant media() const;
  QString mediaName() const { return _row.content.mediaName; }
  QString artistName() const { return _row.content.artistName; }
  QString artworkUrl() const { return _row.content.artworkUrl; }
  bool pending() const { return _row.content.pending; }
  QString vibe() const { return _row.content.vibe; }
  int vibeIndex() const { return _row.content.vibeIndex; }
  QString time() const { return _row.content.time; }
  QString note() const { return _row.content.note; }
  QString noteRemovedText() const { return _row.content.noteRemovedText; }
  bool isReply() const { return _row.content.isReply; }
  QString replyName() const { return _row.content.replyName; }
  QString replyArtworkUrl() const { return _row.content.replyArtworkUrl; }
  QString spokenName() const { return _row.content.spokenName; }
  QString spokenState() const { return _row.content.spokenState; }
  QString reaction() const { return _row.reaction.token; }
  QString reactionLabel() const { return _row.reaction.label; }
  QString reactionMessage() const { return _row.reaction.chipMessage; }
  bool reactionMessageRemoved() const { return _row.reaction.chipMessageRemoved; }
  bool reactionCut() const { return _row.reaction.chipCut; }
  QVariant savedMessage() const;
  QVariant savedMessageRemoved() const;

 Q_SIGNALS:
  void screenStateChanged();
  void keyChanged();
  void decorationChanged();
  void lookChanged();
  void contentChanged();
  void reactionChanged();

 private:
  void _read();

  QPointer<ConversationScreenState> _screen;
  QMetaObject::Connection _changes;
  QString _key;
  ThreadRow _row;
};

}  // namespace lyrette
