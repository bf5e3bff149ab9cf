#include "core/data/models/lastfm_connection.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

LastfmConnection LastfmConnection::fromJson(const Json& json) {
  const Json& object = expectObject(json, "Last.fm connection");
  return LastfmConnection{
      .connected = requiredBool(object, "connected"),
      .username = optionalString(object, "username"),
      .connectedAt = dateTimeWhenText(object, "connectedAt", DateReading::toLocal),
  };
}

Json LastfmConnection::toJson() const {
  Json json = objectWithRoom(3);
  json["connected"] = connected;
  putOptional(json, "username", username);
  putOptional(json, "connectedAt", connectedAt);
  return json;
}

bool LastfmConnection::operator==(const LastfmConnection& other) const {
  return connected == other.connected && username == other.username &&
         sameMoment(connectedAt, other.connectedAt);
}

}  // namespace lyrette
