#include "core/data/models/conversation_item.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/letter_fields.h"
#include "core/data/models/record_hash.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

ConversationItem ConversationItem::fromJson(const Json& json) {
  const Json& object = expectObject(json, "conversationItem");
  ConversationItem item{
      .id = requiredString(object, "id"),
      .direction = requiredString(object, "direction") == QLatin1String("sent")
                       ? ConversationDirection::sent
                       : ConversationDirection::received,
      .media = Media::fromJson(object),
      .vibe = optionalTextToken<Vibe>(object, "vibe"),
      .note = optionalString(object, "note"),
      .noteRemoved = optionalTextToken<ModerationRule>(object, "noteRemoved"),
      .timestamp = requiredDateTime(object, "timestamp", DateReading::toLocal),
      .reaction = optionalTextToken<Reaction>(object, "reaction"),
      .reactionMessage = optionalString(object, "reactionMessage"),
      .reactionMessageRemoved = optionalTextToken<ModerationRule>(object, "reactionMessageRemoved"),
      .rootId = optionalString(object, "rootId"),
      .seq = optionalInt(object, "seq").value_or(0),
      .inboxSeq = optionalInt(object, "inboxSeq"),
      .reactionUnread = optionalFlag(object, "reactionUnread"),
  };
  letterfields::readReplyTo(object, item.replyToShareId, item.replyToMediaName);
  return item;
}

Json ConversationItem::toJson() const {
  Json json = objectWithRoom(17);
  json["id"] = text(id);
  json["direction"] = token(direction);
  letterfields::putMedia(json, media);
  putOptionalToken(json, "vibe", vibe);
  putOptional(json, "note", note);
  putOptionalToken(json, "noteRemoved", noteRemoved);
  json["timestamp"] = dateTimeText(timestamp);
  putOptionalToken(json, "reaction", reaction);
  putOptional(json, "reactionMessage", reactionMessage);
  putOptionalToken(json, "reactionMessageRemoved", reactionMessageRemoved);
  letterfields::putReplyTo(json, replyToShareId, replyToMediaName);
  putOptional(json, "rootId", rootId);
  json["seq"] = seq;
  putOptional(json, "inboxSeq", inboxSeq);
  putFlag(json, "reactionUnread", reactionUnread);
  return json;
}

ConversationItem ConversationItem::copyWith(const Changes& changes) const {
  ConversationItem copy = *this;
  copy.media = changes.media.valueOr(media);
  copy.reaction = changes.reaction.valueOr(reaction);
  copy.reactionMessage = changes.reactionMessage.valueOr(reactionMessage);
  copy.reactionMessageRemoved = changes.reactionMessageRemoved.valueOr(reactionMessageRemoved);
  return copy;
}

bool ConversationItem::operator==(const ConversationItem& other) const {
  return id == other.id && direction == other.direction && media == other.media &&
         vibe == other.vibe && note == other.note && noteRemoved == other.noteRemoved &&
         sameMoment(timestamp, other.timestamp) && reaction == other.reaction &&
         reactionMessage == other.reactionMessage &&
         reactionMessageRemoved == other.reactionMessageRemoved &&
         replyToShareId == other.replyToShareId && replyToMediaName == other.replyToMediaName &&
         rootId == other.rootId && seq == other.seq && inboxSeq == other.inboxSeq &&
         reactionUnread == other.reactionUnread;
}

std::size_t qHash(const ConversationItem& item, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(item.id).add(item.direction).add(item.media).add(item.vibe).add(item.note);
  hash.add(item.noteRemoved).add(item.timestamp).add(item.reaction).add(item.reactionMessage);
  hash.add(item.reactionMessageRemoved).add(item.replyToShareId).add(item.replyToMediaName);
  return hash.add(item.rootId).add(item.seq).add(item.inboxSeq).add(item.reactionUnread).value();
}

}  // namespace lyrette
