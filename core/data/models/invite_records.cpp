#include "core/data/models/invite_records.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/person_name.h"
#include "core/data/models/record_hash.h"

namespace lyrette {

using namespace jsonfields;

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
      .owner = requiredRecord(object, "owner",
                              [](const Json& ref) { return CorrespondentRef::fromJson(ref); }),
      .alreadyAccepted = optionalFlag(object, "alreadyAccepted"),
  };
}

Json AcceptedInvite::toJson() const {
  Json json = objectWithRoom(2);
  json["owner"] = owner.toJson();
  putFlag(json, "alreadyAccepted", alreadyAccepted);
  return json;
}

std::size_t qHash(const InvitePreview& preview, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(preview.ownerName).add(preview.ownerUsername).add(preview.hasLetter).add(preview.vibe);
  return hash.value();
}

std::size_t qHash(const AcceptedInvite& accepted, std::size_t seed) {
  const CorrespondentRef& owner = accepted.owner;
  RecordHash hash(seed);
  hash.add(owner.id).add(owner.name).add(owner.avatarUrl).add(owner.deleted);
  return hash.add(accepted.alreadyAccepted).value();
}

}  // namespace lyrette
