#include "features/mail/conversation/data/conversation_item_list_model.h"

namespace lyrette {

namespace {

template <typename E>
QVariant nameOf(const std::optional<E>& value) {
  return value ? QVariant(enumNameText(*value)) : QVariant();
}

QVariant textOf(const std::optional<QString>& value) {
  return value ? QVariant(*value) : QVariant();
}

}  // namespace

void ConversationItemListModel::setItems(const QList<ConversationItem>& items) {
  replaceRows(_items, items, [](const ConversationItem& item) { return item.id; });
}

QVariant ConversationItemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto it = _items.constFind(keys().at(index.row()));
  if (it == _items.constEnd()) return {};
  const ConversationItem& item = *it;
  const MediaCore& media = item.media.core();
  switch (role) {
    case IdRole:
    case KeyRole:
      return item.id;
    case SentRole:
      return item.direction == ConversationDirection::sent;
    case MediaIdRole:
      return media.id;
    case MediaNameRole:
      return textOf(media.name);
    case ArtistNameRole:
      return textOf(media.artistName);
    case ArtworkUrlRole:
      return textOf(media.artworkUrl);
    case MediaPendingRole:
      return media.status == MediaStatus::pending;
    case VibeRole:
      return nameOf(item.vibe);
    case NoteRole:
      return textOf(item.note);
    case NoteRemovedRole:
      return nameOf(item.noteRemoved);
    case TimestampRole:
      return item.timestamp;
    case ReactionRole:
      return nameOf(item.reaction);
    case ReactionMessageRole:
      return textOf(item.reactionMessage);
    case ReactionMessageRemovedRole:
      return nameOf(item.reactionMessageRemoved);
    case ReplyToShareIdRole:
      return textOf(item.replyToShareId);
    case ReplyToMediaNameRole:
      return textOf(item.replyToMediaName);
    case RootIdRole:
      return textOf(item.rootId);
    case SeqRole:
      return item.seq;
    case InboxSeqRole:
      return item.inboxSeq ? QVariant(*item.inboxSeq) : QVariant();
    case ReactionUnreadRole:
      return item.reactionUnread;
    default:
      return {};
  }
}

QHash<int, QByteArray> ConversationItemListModel::roleNames() const {
  return {{IdRole, "id"},
          {SentRole, "sent"},
          {MediaIdRole, "mediaId"},
          {MediaNameRole, "mediaName"},
          {ArtistNameRole, "artistName"},
          {ArtworkUrlRole, "artworkUrl"},
          {MediaPendingRole, "mediaPending"},
          {VibeRole, "vibe"},
          {NoteRole, "note"},
          {NoteRemovedRole, "noteRemoved"},
          {TimestampRole, "timestamp"},
          {ReactionRole, "reaction"},
          {ReactionMessageRole, "reactionMessage"},
          {ReactionMessageRemovedRole, "reactionMessageRemoved"},
          {ReplyToShareIdRole, "replyToShareId"},
          {ReplyToMediaNameRole, "replyToMediaName"},
          {RootIdRole, "rootId"},
          {SeqRole, "seq"},
          {InboxSeqRole, "inboxSeq"},
          {ReactionUnreadRole, "reactionUnread"},
          {KeyRole, "key"}};
}

}  // namespace lyrette
