#include "core/data/networking/token_storage.h"

#include "core/utils/logging/logger.h"

namespace lyrette {

void TokenStorage::setAccessToken(const QString& token) {
  ++_generation;
  if (token == _accessToken) return;
  logVerbose(1, token.isEmpty() ? QStringLiteral("[TokenStorage] Access token cleared")
                                : QStringLiteral("[TokenStorage] Access token updated"));
  _accessToken = token;
}

netmw::HttpHeaders TokenStorage::authorization() const {
  if (_accessToken.isEmpty()) return {};
  return {{QByteArrayLiteral("Authorization"), "Bearer " + _accessToken.toUtf8()}};
}

}  // namespace lyrette
