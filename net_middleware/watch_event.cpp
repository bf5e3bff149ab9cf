#include "net_middleware/watch_event.h"

namespace netmw {

QString toString(WatchSource source) {
  switch (source) {
    case WatchSource::cacheOnly:
      return QStringLiteral("WatchSource.cacheOnly");
    case WatchSource::cacheRevalidating:
      return QStringLiteral("WatchSource.cacheRevalidating");
    case WatchSource::network:
      return QStringLiteral("WatchSource.network");
  }
  return {};
}

QString WatchEvent::toString() const {
  return QStringLiteral("WatchEvent(status: %1, source: %2)")
      .arg(response.statusCode)
      .arg(netmw::toString(source));
}

}  // namespace netmw
