#include "core/data/models/correspondent_ref.h"

#include "core/data/models/json_fields.h"

namespace lyrette {

using namespace jsonfields;

CorrespondentRef CorrespondentRef::fromJson(const Json& json) {
  const Json& object = expectObject(json, "correspondent");
  return CorrespondentRef{
      .id = requiredString(object, "id"),
      .name = optionalString(object, "name"),
      .avatarUrl = optionalString(object, "avatarUrl"),
      .deleted = optionalFlag(object, "deleted"),
  };
}

Json CorrespondentRef::toJson() const {
  Json json = objectWithRoom(4);
  json["id"] = text(id);
  putOptional(json, "name", name);
  putOptional(json, "avatarUrl", avatarUrl);
  putFlag(json, "deleted", deleted);
  return json;
}

}  // namespace lyrette
