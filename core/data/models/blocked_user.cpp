#include "core/data/models/blocked_user.h"

#include <tuple>

#include "core/data/models/json_fields.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

BlockedUser BlockedUser::fromJson(const Json& json) {
  const Json& object = expectObject(json, "blocked user");
  return BlockedUser{
      .id = requiredString(object, "id"),
      .username = requiredString(object, "username"),
      .name = requiredString(object, "name"),
      .avatarUrl = optionalString(object, "avatarUrl"),
      .blockedAt = requiredDateTime(object, "blockedAt", DateReading::toLocal),
  };
}

Json BlockedUser::toJson() const {
  Json json = objectWithRoom(5);
  json["id"] = text(id);
  json["username"] = text(username);
  json["name"] = text(name);
  putOptional(json, "avatarUrl", avatarUrl);
  json["blockedAt"] = dateTimeText(blockedAt);
  return json;
}

bool BlockedUser::operator==(const BlockedUser& other) const {
  return std::tie(id, username, name, avatarUrl) ==
             std::tie(other.id, other.username, other.name, other.avatarUrl) &&
         sameMoment(blockedAt, other.blockedAt);
}

}  // namespace lyrette
