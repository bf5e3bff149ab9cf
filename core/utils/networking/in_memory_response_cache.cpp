#include "core/utils/networking/in_memory_response_cache.h"

namespace lyrette {

std::optional<StoredResponse> InMemoryResponseCache::get(const QString& key) {
  const auto found = _index.constFind(key);
  if (found == _index.constEnd()) return std::nullopt;
  _entries.splice(_entries.end(), _entries, *found);
  return (*found)->second;
}

void InMemoryResponseCache::set(const QString& key, StoredResponse response) {
  if (const auto found = _index.constFind(key); found != _index.constEnd()) {
    _entries.erase(*found);
  }
  _index.insert(key, _entries.emplace(_entries.end(), key, std::move(response)));
  while (int(_entries.size()) > _limit) {
    _index.remove(_entries.front().first);
    _entries.pop_front();
  }
}

void InMemoryResponseCache::clear() {
  _entries.clear();
  _index.clear();
}

}  // namespace lyrette
