#pragma once

#include "net_middleware/http_response.h"

namespace netmw {

enum class WatchSource {
  cacheOnly,          // served from the cache; no revalidation follows
  cacheRevalidating,  // served from the cache; a network answer follows as the next event
  network,            // answered by the network
};

QString toString(WatchSource source);

// One item of a watch stream.
struct WatchEvent {
  Response response;
  WatchSource source = WatchSource::network;

  QString toString() const;
};

}  // namespace netmw
