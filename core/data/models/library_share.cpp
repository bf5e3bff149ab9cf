#include "core/data/models/library_share.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/letter_fields.h"
#include "core/data/models/record_hash.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

LibraryShare LibraryShare::fromJson(const Json& json) {
  const Json& object = expectObject(json, "libraryShare");
  LibraryShare share{
      .id = requiredString(object, "id"),
      .media = Media::fromJson(object),
      .from = requiredRecord(object, "from",
                             [](const Json& ref) { return CorrespondentRef::fromJson(ref); }),
      .receivedAt = requiredDateTime(object, "receivedAt", DateReading::toLocal),
      .note = optionalString(object, "note"),
      .noteRemoved = optionalTextToken<ModerationRule>(object, "noteRemoved"),
      .vibe = optionalTextToken<Vibe>(object, "vibe"),
      .reaction = optionalTextToken<Reaction>(object, "reaction"),
      .reactionMessage = optionalString(object, "reactionMessage"),
      .reactionMessageRemoved = optionalTextToken<ModerationRule>(object, "reactionMessageRemoved"),
      .reactedAt = lenientDateTime(object, "reactedAt", DateReading::toLocal),
      .archived = optionalFlag(object, "archived"),
      .listened = optionalFlag(object, "listened"),
      .seq = optionalInt(object, "seq").value_or(0),
      .pairSeq = optionalInt(object, "pairSeq").value_or(0),
  };
  std::optional<QString> replyToShareId;
  std::optional<QString> replyToMediaName;
  letterfields::readReplyTo(object, replyToShareId, replyToMediaName);
  if (replyToShareId) share.replyTo = ReplyReference{*replyToShareId, replyToMediaName};
  return share;
}

Json LibraryShare::toJson() const {
  Json json = objectWithRoom(18);
  json["id"] = text(id);
  letterfields::putMedia(json, media);
  json["from"] = from.toJson();
  json["receivedAt"] = dateTimeText(receivedAt);
  putOptional(json, "note", note);
  putOptionalToken(json, "noteRemoved", noteRemoved);
  putOptionalToken(json, "vibe", vibe);
  putOptionalToken(json, "reaction", reaction);
  putOptional(json, "reactionMessage", reactionMessage);
  putOptionalToken(json, "reactionMessageRemoved", reactionMessageRemoved);
  putOptional(json, "reactedAt", reactedAt);
  putFlag(json, "archived", archived);
  json["listened"] = listened;
  if (replyTo) letterfields::putReplyTo(json, replyTo->shareId, replyTo->mediaName);
  json["seq"] = seq;
  json["pairSeq"] = pairSeq;
  return json;
}

LibraryShare LibraryShare::copyWith(const Changes& changes) const {
  LibraryShare copy = *this;
  copy.media = changes.media.valueOr(media);
  copy.receivedAt = changes.receivedAt.valueOr(receivedAt);
  copy.note = changes.note.valueOr(note);
  copy.noteRemoved = changes.noteRemoved.valueOr(noteRemoved);
  copy.reaction = changes.reaction.valueOr(reaction);
  copy.reactionMessage = changes.reactionMessage.valueOr(reactionMessage);
  copy.reactionMessageRemoved = changes.reactionMessageRemoved.valueOr(reactionMessageRemoved);
  copy.reactedAt = changes.reactedAt.valueOr(reactedAt);
  copy.archived = changes.archived.valueOr(archived);
  copy.listened = changes.listened.valueOr(listened);
  copy.seq = changes.seq.valueOr(seq);
  copy.pairSeq = changes.pairSeq.valueOr(pairSeq);
  return copy;
}

bool LibraryShare::operator==(const LibraryShare& other) const {
  return id == other.id && media == other.media && from == other.from &&
         sameMoment(receivedAt, other.receivedAt) && note == other.note &&
         noteRemoved == other.noteRemoved && vibe == other.vibe && reaction == other.reaction &&
         reactionMessage == other.reactionMessage &&
         reactionMessageRemoved == other.reactionMessageRemoved &&
         sameMoment(reactedAt, other.reactedAt) && archived == other.archived &&
         listened == other.listened && replyTo == other.replyTo && seq == other.seq &&
         pairSeq == other.pairSeq;
}

std::size_t qHash(const LibraryShare& share, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(share.id).add(share.media).add(share.from.id).add(share.from.name);
  hash.add(share.from.avatarUrl).add(share.from.deleted).add(share.receivedAt).add(share.note);
  hash.add(share.noteRemoved).add(share.vibe).add(share.reaction).add(share.reactionMessage);
  hash.add(share.reactionMessageRemoved).add(share.reactedAt).add(share.archived);
  hash.add(share.listened).add(share.replyTo.has_value());
  if (share.replyTo) hash.add(share.replyTo->shareId).add(share.replyTo->mediaName);
  return hash.add(share.seq).add(share.pairSeq).value();
}

}  // namespace lyrette
