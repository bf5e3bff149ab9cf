#pragma once

#include "core/data/networking/stored_response.h"
#include "net_middleware/lru_cache.h"

namespace lyrette {

// Answers kept in memory, least recently used evicted first; a read counts as a use.
class InMemoryResponseCache : public netmw::LruCache<StoredResponse> {
 public:
  static constexpr int defaultLimit = 1024;

  explicit InMemoryResponseCache(int limit = defaultLimit) : LruCache(limit) {}
};

}  // namespace lyrette
