#include "core/data/models/library_search.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"

namespace lyrette {

using namespace jsonfields;

namespace {

template <typename E>
QStringList namesOf(const QList<E>& values) {
  QStringList names;
  for (const E value : values) names << enumNameText(value);
  return names;
}

// The list under key, or nullptr when absent or null; any other value fails the read.
const Json* optionalList(const Json& object, const char* key) {
  const Json* list = optionalValue(object, key);
  if (list && !list->is_array()) requiredArray(object, key);  // throws, naming the key
  return list;
}

template <typename E>
QList<E> tokensIn(const Json& object, const char* key) {
  QList<E> values;
  if (const Json* list = optionalList(object, key)) {
    for (const Json& element : *list) {
      if (const auto value = byToken<E>(EnumToken(element))) values << *value;
    }
  }
  return values;
}

}  // namespace

bool LibrarySearchFilters::hasActiveFilters() const {
  return (q && !q->isEmpty()) || !from.isEmpty() || !artist.isEmpty() || !vibe.isEmpty() ||
         status.has_value();
}

LibrarySearchFilters::Query LibrarySearchFilters::toQuery() const {
  Query query;
  if (q && !q->isEmpty()) query.append({QStringLiteral("q"), {*q}});
  if (!from.isEmpty()) query.append({QStringLiteral("from"), from});
  if (!artist.isEmpty()) query.append({QStringLiteral("artist"), artist});
  if (!vibe.isEmpty()) query.append({QStringLiteral("vibe"), namesOf(vibe)});
  if (status) query.append({QStringLiteral("status"), {enumNameText(*status)}});
  return query;
}

std::size_t qHash(const LibrarySearchFilters& filters, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(filters.q).add(filters.from).add(filters.artist);
  for (const Vibe vibe : filters.vibe) hash.add(vibe);
  return hash.add(filters.vibe.size()).add(filters.status).value();
}

LibrarySuggestions LibrarySuggestions::fromJson(const Json& json) {
  const Json& object = expectObject(json, "suggestions");
  LibrarySuggestions suggestions;
  if (const Json* people = optionalList(object, "people")) {
    for (std::size_t i = 0; i < people->size(); ++i) {
      const Json& person = (*people)[i];
      if (!person.is_object()) continue;
      suggestions.people << nested("people[" + std::to_string(i) + "]",
                                   [&] { return CorrespondentRef::fromJson(person); });
    }
  }
  if (const Json* artists = optionalList(object, "artists")) {
    for (const Json& artist : *artists) {
      if (artist.is_string())
        suggestions.artists << QString::fromStdString(artist.get<std::string>());
    }
  }
  suggestions.vibes = tokensIn<Vibe>(object, "vibes");
  suggestions.statuses = tokensIn<LibraryListenFilter>(object, "statuses");
  return suggestions;
}

Json LibrarySuggestions::toJson() const {
  Json people = Json::array();
  for (const CorrespondentRef& person : this->people) people.push_back(person.toJson());
  Json artistList = Json::array();
  for (const QString& artist : artists) artistList.push_back(text(artist));
  Json vibeList = Json::array();
  for (const Vibe vibe : vibes) vibeList.push_back(token(vibe));
  Json statusList = Json::array();
  for (const LibraryListenFilter status : statuses) statusList.push_back(token(status));
  Json json = objectWithRoom(4);
  json["people"] = std::move(people);
  json["artists"] = std::move(artistList);
  json["vibes"] = std::move(vibeList);
  json["statuses"] = std::move(statusList);
  return json;
}

}  // namespace lyrette
