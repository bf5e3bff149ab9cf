#include "core/data/models/invite_records.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/person_name.h"
#include "core/data/models/record_hash.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

InviteLetter InviteLetter::fromJson(const Json& json) {
  const Json& object = expectObject(json, "letter");
  return InviteLetter{
      .track = requiredRecord(object, "track", [](const Json& payload) { return Track::fromJson(payload); }),
      .note = optionalString(object, "note"),
      .vibe = optionalTextToken<Vibe>(object, "vibe"),
  };
}

Json InviteLetter::toJson() const {
  Json json = objectWithRoom(3);
  json["track"] = track.payloadJson();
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

PendingInvite PendingInvite::copyWith(int newUsed) const {
  PendingInvite copy = *this;
  copy.used = newUsed;
  return copy;
}

bool PendingInvite::operator==(const PendingInvite& other) const {
  return id == other.id && link == other.link && sameMoment(createdAt, other.createdAt) &&
         label == other.label && usageLimit == other.usageLimit && used == other.used &&
         letter == other.letter;
}

std::size_t qHash(const PendingInvite& invite, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(invite.id).add(invite.link).add(invite.createdAt).add(invite.label);
  hash.add(invite.usageLimit).add(invite.used).add(invite.letter.has_value());
  if (invite.letter) {
    hash.add(invite.letter->track).add(invite.letter->note).add(invite.letter->vibe);
  }
  return hash.value();
}

QString InvitePreview::ownerDisplayName() const {
  return PersonName::shown(ownerName, ownerUsername);
}

InvitePreview InvitePreview::fromJson(const Json& json) {
  const Json& object = expectObject(json, "preview");
  const Json& owner = requiredObject(object, "owner");
  InvitePreview preview = nested("owner", [&] {
    return InvitePreview{.ownerName = requiredString(owner, "name"),
                         .ownerUsername = requiredString(owner, "username")};
  });
  const Json* letter = optionalValue(object, "letter");
  preview.hasLetter = letter && letter->is_object();
  if (preview.hasLetter) {
    preview.vibe = nested("letter", [&] { return optionalTextToken<Vibe>(*letter, "vibe"); });
  }
  return preview;
}

Json InvitePreview::toJson() const {
  Json owner = objectWithRoom(2);
  owner["name"] = text(ownerName);
  owner["username"] = text(ownerUsername);
  Json json = objectWithRoom(2);
  json["owner"] = std::move(owner);
  if (hasLetter) {
    Json letter = Json::object();
    putOptionalToken(letter, "vibe", vibe);
    json["letter"] = std::move(letter);
  } else {
    json["letter"] = nullptr;
  }
  return json;
}

AcceptedInvite AcceptedInvite::fromJson(const Json& json) {
  const Json& object = expectObject(json, "acceptedInvite");
  return AcceptedInvite{
      .owner = requiredRecord(object, "owner", [](const Json& ref) { return CorrespondentRef::fromJson(ref); }),
      .alreadyAccepted = optionalFlag(object, "alreadyAccepted"),
  };
}

Json AcceptedInvite::toJson() const {
  Json json = objectWithRoom(2);
  json["owner"] = owner.toJson();
  putFlag(json, "alreadyAccepted", alreadyAccepted);
  return json;
}

}  // namespace lyrette
