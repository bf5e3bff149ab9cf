#pragma once

#include "core/utils/networking/stored_response.h"

#include <QHash>

#include <list>
#include <optional>
#include <utility>

namespace lyrette {

// Answers kept in memory, least recently used evicted first; a read counts as a use.
class InMemoryResponseCache {
 public:
  static constexpr int defaultLimit = 1024;

  explicit InMemoryResponseCache(int limit = defaultLimit) : _limit(limit) {}

  std::optional<StoredResponse> get(const QString& key);
  void set(const QString& key, StoredResponse response);
  void clear();
  int size() const { return int(_entries.size()); }

 private:
  using Entries = std::list<std::pair<QString, StoredResponse>>;  // most recent last
  int _limit;
  Entries _entries;
  QHash<QString, Entries::iterator> _index;
};

}  // namespace lyrette
