#include "features/mail/conversation/data/reading_places.h"

#include "core/data/models/json_fwd.h"
#include "core/data/models/json_text.h"
#include "core/data/sources/local/preference_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace lyrette {

namespace {

ReadingPlaces::Places::iterator find(ReadingPlaces::Places& places, const QString& id) {
  return std::find_if(places.begin(), places.end(),
                      [&id](const auto& entry) { return entry.first == id; });
}

}  // namespace

ReadingPlaces::ReadingPlaces(std::shared_ptr<PreferenceStore> preferences)
    : _preferences(std::move(preferences)) {}

ReadingPlaces::Places ReadingPlaces::places() const {
  const std::optional<QString> text = _preferences->getString(QLatin1String(preferenceKey));
  if (!text) return {};
  // Key order is the age order, so the text is read into an order-keeping object.
  const std::optional<Json> json = parseJsonText(text->toUtf8());
  if (!json || !json->is_object()) return {};
  Places places;
  for (const auto& [key, value] : json->items()) {
    if (!value.is_object()) continue;
    const auto seq = value.find("seq");
    const auto offset = value.find("offset");
    if (seq == value.end() || !seq->is_number_integer()) continue;
    if (offset == value.end() || !offset->is_number()) continue;
    places.emplace_back(QString::fromStdString(key),
                        ReadingPlace{seq->get<qint64>(), offset->get<double>()});
  }
  return places;
}

std::optional<ReadingPlace> ReadingPlaces::placeOf(const QString& correspondentId) const {
  Places all = places();
  const auto it = find(all, correspondentId);
  return it == all.end() ? std::nullopt : std::optional<ReadingPlace>(it->second);
}

QCoro::Task<bool> ReadingPlaces::remember(QString correspondentId, ReadingPlace place) {
  Places all = places();
  if (const auto it = find(all, correspondentId); it != all.end()) all.erase(it);
  all.emplace_back(correspondentId, place);
  if (all.size() > capacity) all.erase(all.begin(), all.end() - capacity);
  co_return co_await _write(all);
}

QCoro::Task<bool> ReadingPlaces::forget(QString correspondentId) {
  Places all = places();
  const auto it = find(all, correspondentId);
  if (it == all.end()) co_return true;
  all.erase(it);
  co_return co_await _write(all);
}

QCoro::Task<bool> ReadingPlaces::_write(const Places& places) {
  Json json = Json::object();
  for (const auto& [id, place] : places) {
    Json entry = Json::object();
    entry["seq"] = place.seq;
    entry["offset"] = place.offset;
    json[id.toStdString()] = std::move(entry);
  }
  const std::shared_ptr<PreferenceStore> preferences = _preferences;
  co_return co_await preferences->setString(QLatin1String(preferenceKey),
                                            QString::fromStdString(json.dump()));
}

}  // namespace lyrette
