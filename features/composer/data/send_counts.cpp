#include "features/composer/data/send_counts.h"

#include "core/data/models/json_text.h"
#include "core/data/sources/local/preference_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace lyrette {

namespace {
const QString& key() {
  static const QString text = QString::fromLatin1(SendCounts::preferenceKey);
  return text;
}
}  // namespace

SendCounts::SendCounts(std::shared_ptr<PreferenceStore> preferences)
    : _preferences(std::move(preferences)), _counts(read(*_preferences)) {}

SendCounts::Entries SendCounts::read(const PreferenceStore& preferences) {
  const auto text = preferences.getString(key());
  if (!text) return {};
  // A damaged value reads as no counts; the next add writes a clean object over it.
  const auto json = parseJsonText(text->toUtf8());
  if (!json || !json->is_object()) return {};
  Entries entries;
  for (const auto& [id, count] : json->items()) {
    if (count.is_number_integer())
      entries.append({QString::fromStdString(id), count.get<qint64>()});
  }
  return entries;
}

int SendCounts::of(const QString& friendId) const {
  const auto found = std::find_if(_counts.begin(), _counts.end(),
                                  [&](const auto& entry) { return entry.first == friendId; });
  return found == _counts.end() ? 0 : int(found->second);
}

QCoro::Task<> SendCounts::add(QStringList friendIds) {
  const auto preferences = _preferences;
  Entries counts = read(*preferences);
  for (const QString& id : friendIds) {
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& entry) { return entry.first == id; });
    if (found == counts.end()) {
      counts.append({id, 1});
    } else {
      ++found->second;
    }
  }
  _counts = counts;
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [id, count] : counts) json[id.toStdString()] = count;
  co_await preferences->setString(key(), QString::fromStdString(json.dump()));
}

}  // namespace lyrette
