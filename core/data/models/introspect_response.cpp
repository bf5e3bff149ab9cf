#include "core/data/models/introspect_response.h"

#include "core/data/models/json_fields.h"

namespace lyrette {

using namespace jsonfields;

IntrospectResponse IntrospectResponse::fromJson(const Json& json) {
  const Json& object = expectObject(json, "introspection");
  return IntrospectResponse{
      .uid = requiredString(object, "uid"),
      .user = requiredRecord(object, "user", UserProfile::fromJson),
  };
}

Json IntrospectResponse::toJson() const {
  Json json = objectWithRoom(2);
  json["uid"] = text(uid);
  json["user"] = user.toJson();
  return json;
}

}  // namespace lyrette
