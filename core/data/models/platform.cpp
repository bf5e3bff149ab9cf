#include "core/data/models/platform.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"

namespace lyrette {

using namespace jsonfields;

Platform Platform::fromJson(const Json& json) {
  const Json& object = expectObject(json, "platform");
  return Platform{
      .id = requiredString(object, "id"),
      .name = requiredString(object, "name"),
      .logoUrl = requiredString(object, "logoUrl"),
      .order = requiredInt(object, "order"),
  };
}

Json Platform::toJson() const {
  Json json = objectWithRoom(4);
  json["id"] = text(id);
  json["name"] = text(name);
  json["logoUrl"] = text(logoUrl);
  json["order"] = order;
  return json;
}

QString Platform::toString() const {
  return QStringLiteral("Platform(id: %1, name: %2)").arg(id, name);
}

std::size_t qHash(const Platform& platform, std::size_t seed) {
  return RecordHash(seed)
      .add(platform.id)
      .add(platform.name)
      .add(platform.logoUrl)
      .add(platform.order)
      .value();
}

}  // namespace lyrette
