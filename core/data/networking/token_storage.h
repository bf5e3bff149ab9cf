#pragma once

#include "net_middleware/http_request.h"

#include <QString>

namespace lyrette {

// The current access token, in memory only: nothing of it is ever persisted or logged.
class TokenStorage {
 public:
  const QString& accessToken() const { return _accessToken; }
  // Raises the generation on every assignment, also of the same value; the empty text
  // clears the token.
  void setAccessToken(const QString& token);
  // Tells a waiting refresh whether the token was replaced meanwhile.
  quint64 generation() const { return _generation; }

  // "Authorization: Bearer <token>", or nothing without a token.
  netmw::HttpHeaders authorization() const;

 private:
  QString _accessToken;
  quint64 _generation = 0;
};

}  // namespace lyrette
