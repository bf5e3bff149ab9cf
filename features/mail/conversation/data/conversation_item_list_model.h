#pragma once

#include "core/data/models/conversation_item.h"
#include "core/utils/models/keyed_list_model.h"

#include <QHash>

namespace lyrette {

// The letters of a thread for QML, known by letter identifier, newest first.
class ConversationItemListModel : public KeyedListModel {
  Q_OBJECT

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    SentRole,
    MediaIdRole,
    MediaNameRole,
    ArtistNameRole,
    ArtworkUrlRole,
    MediaPendingRole,
    VibeRole,
    NoteRole,
    NoteRemovedRole,
    TimestampRole,
    ReactionRole,
    ReactionMessageRole,
    ReactionMessageRemovedRole,
    ReplyToShareIdRole,
    ReplyToMediaNameRole,
    RootIdRole,
    SeqRole,
    InboxSeqRole,
    ReactionUnreadRole,
    // The letter's id again, under a name a delegate can declare.
    KeyRole,
  };

  using KeyedListModel::KeyedListModel;

  void setItems(const QList<ConversationItem>& items);
  // A feed over the letters reads keys and finds rows through the model's own lookup rather
  // than a role read per row.
  int keyRole() const override { return KeyRole; }

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  QHash<QString, ConversationItem> _items;
};

}  // namespace lyrette
