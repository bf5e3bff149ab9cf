#include "core/data/models/pending_invite.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

InviteLetter InviteLetter::fromJson(const Json& json) {
  const Json& object = expectObject(json, "letter");
  return InviteLetter{
      .media = requiredRecord(object, "track",
                              [](const Json& payload) { return Track::fromJson(payload); }),
      .note = optionalString(object, "note"),
      .vibe = optionalTextToken<Vibe>(object, "vibe"),
  };
}

Json InviteLetter::toJson() const {
  Json json = objectWithRoom(3);
  json["track"] = media.payloadJson();
  putOptional(json, "note", note);
  putOptionalToken(json, "vibe", vibe);
  return json;
}

PendingInvite PendingInvite::fromJson(const Json& json) {
  const Json& object = expectObject(json, "invite");
  const Json* letter = optionalValue(object, "letter");
  PendingInvite invite{
      .id = requiredString(object, "id"),
      .link = requiredString(object, "link"),
      .createdAt = lenientDateTime(object, "createdAt", DateReading::toLocal)
                       .value_or(QDateTime::fromMSecsSinceEpoch(0).toLocalTime()),
      .label = optionalString(object, "label"),
      .usageLimit = optionalInt(object, "usageLimit"),
      .used = optionalInt(object, "used").value_or(0),
  };
  if (letter && letter->is_object()) {
    invite.letter = nested("letter", [&] { return InviteLetter::fromJson(*letter); });
  }
  return invite;
}

Json PendingInvite::toJson() const {
  Json json = objectWithRoom(7);
  json["id"] = text(id);
  json["link"] = text(link);
  json["createdAt"] = dateTimeText(createdAt);
  putOptional(json, "label", label);
  putOptional(json, "usageLimit", usageLimit);
  json["used"] = used;
  if (letter) json["letter"] = letter->toJson();
  return json;
}

bool PendingInvite::operator==(const PendingInvite& other) const {
  return id == other.id && link == other.link && sameMoment(createdAt, other.createdAt) &&
         label == other.label && usageLimit == other.usageLimit && used == other.used &&
         letter == other.letter;
}

std::size_t qHash(const PendingInvite& invite, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(invite.id).add(invite.link).add(invite.createdAt).add(invite.label);
  hash.add(invite.usageLimit).add(invite.used).add(invite.letter);
  return hash.value();
}

std::size_t qHash(const InviteLetter& letter, std::size_t seed) {
  return RecordHash(seed).add(letter.media).add(letter.note).add(letter.vibe).value();
}

}  // namespace lyrette
