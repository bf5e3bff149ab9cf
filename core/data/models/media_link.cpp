#include "core/data/models/media_link.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"

namespace lyrette {

using namespace jsonfields;

MediaLink MediaLink::fromJson(const Json& json) {
  const Json& object = expectObject(json, "link");
  return MediaLink{
      .platformId = requiredString(object, "platformId"),
      .url = requiredString(object, "url"),
      .name = optionalString(object, "name"),
      .artistName = optionalString(object, "artistName"),
      .artworkUrl = optionalString(object, "artworkUrl"),
      .durationSeconds = optionalInt(object, "durationSeconds"),
  };
}

Json MediaLink::toJson() const {
  Json json = objectWithRoom(6);
  json["platformId"] = text(platformId);
  json["url"] = text(url);
  putOptional(json, "name", name);
  putOptional(json, "artistName", artistName);
  putOptional(json, "artworkUrl", artworkUrl);
  putOptional(json, "durationSeconds", durationSeconds);
  return json;
}

QList<MediaLink> MediaLink::listFromJson(const Json& array) {
  QList<MediaLink> links;
  links.reserve(static_cast<qsizetype>(array.size()));
  for (std::size_t i = 0; i < array.size(); ++i) {
    links.append(nested("links[" + std::to_string(i) + "]", [&] { return fromJson(array[i]); }));
  }
  return links;
}

Json MediaLink::listToJson(const QList<MediaLink>& links) {
  Json array = Json::array();
  for (const MediaLink& link : links) array.push_back(link.toJson());
  return array;
}

std::size_t qHash(const MediaLink& link, std::size_t seed) {
  return RecordHash(seed)
      .add(link.platformId)
      .add(link.url)
      .add(link.name)
      .add(link.artistName)
      .add(link.artworkUrl)
      .add(link.durationSeconds)
      .value();
}

}  // namespace lyrette
