#include "core/data/models/track_search_result.h"

#include <stdexcept>

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"
#include "core/utils/fuzzy_match.h"

namespace lyrette {

using namespace jsonfields;

TrackSearchResult TrackSearchResult::fromJson(const Json& json) {
  const Json& object = expectObject(json, "search result");
  return TrackSearchResult{
      .name = requiredString(object, "name"),
      .artistName = requiredString(object, "artistName"),
      .artworkUrl = optionalString(object, "artworkUrl"),
      .durationSeconds = optionalInt(object, "durationSeconds"),
      .isrc = optionalString(object, "isrc"),
      .links = MediaLink::listFromJson(requiredArray(object, "links")),
  };
}

Json TrackSearchResult::toJson() const {
  Json json = objectWithRoom(6);
  json["name"] = text(name);
  json["artistName"] = text(artistName);
  putOptional(json, "artworkUrl", artworkUrl);
  putOptional(json, "durationSeconds", durationSeconds);
  putOptional(json, "isrc", isrc);
  json["links"] = MediaLink::listToJson(links);
  return json;
}

QString TrackSearchResult::resolveUrl() const {
  if (links.isEmpty()) throw std::logic_error("TrackSearchResult has no links: no element");
  return links.first().url;
}

QString TrackSearchResult::matchKeyOf(const QString& name, const QString& artistName) {
  return FuzzyMatch::fold(name.trimmed()) + u'|' + FuzzyMatch::fold(artistName.trimmed());
}

std::size_t qHash(const TrackSearchResult& result, std::size_t seed) {
  return RecordHash(seed)
      .add(result.name)
      .add(result.artistName)
      .add(result.artworkUrl)
      .add(result.durationSeconds)
      .add(result.isrc)
      .add(result.links)
      .value();
}

}  // namespace lyrette
