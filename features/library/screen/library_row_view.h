#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "core/widgets/music/music_card_data.h"
#include "features/library/screen/library_screen_state.h"

namespace lyrette {

// One letter's row as its card shows it, read from the screen's rows in C++ whenever they
// change: each part tells of a change only when it differs, so a card whose row stayed the same
// evaluates nothing (and makes no script garbage) when a search result or an arrival comes. A
// letter that has left the rows keeps its last look while it goes.
class LibraryRowView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::LibraryScreenState* screenState READ screenState WRITE setScreenState NOTIFY
                 screenStateChanged)
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
  Q_PROPERTY(lyrette::MusicCardData card READ card NOTIFY cardChanged)
  // The reaction's token, or "".
  Q_PROPERTY(QString reaction READ reaction NOTIFY reactionChanged)
  // The sent reaction message, or null.
  Q_PROPERTY(QVariant message READ message NOTIFY messageChanged)
  // The moderation rule that removed the message, or null.
  Q_PROPERTY(QVariant messageRemoved READ messageRemoved NOTIFY messageRemovedChanged)
  Q_PROPERTY(bool first READ first NOTIFY firstChanged)
  Q_PROPERTY(bool departing READ departing NOTIFY departingChanged)

 public:
  explicit LibraryRowView(QObject* parent = nullptr);

  LibraryScreenState* screenState() const { return _screen; }
  void setScreenState(LibraryScreenState* screen);
  QString key() const { return _key; }
  void setKey(const QString& key);
  const MusicCardData& card() const { return _card; }
  QString reaction() const { return _reaction; }
  QVariant message() const;
  QVariant messageRemoved() const;
  bool first() const { return _first; }
  bool departing() const { return _departing; }

 Q_SIGNALS:
  void screenStateChanged();
  void keyChanged();
  void cardChanged();
  void reactionChanged();
  void messageChanged();
  void messageRemovedChanged();
  void firstChanged();
  void departingChanged();

 private:
  void _read();
  void _show(const LibraryRow& row);

  QPointer<LibraryScreenState> _screen;
  QMetaObject::Connection _changes;
  QString _key;
  MusicCardData _card;
  QString _reaction;
  std::optional<QString> _message;
  std::optional<int> _messageRemoved;
  bool _first = false;
  bool _departing = false;
};

}  // namespace lyrette
