#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace lyrette {

// A fully buffered HTTP answer as the response cache keeps it.
struct StoredResponse {
  int statusCode = 0;
  QByteArray bodyBytes;
  QMap<QString, QString> headers;
  std::optional<QString> reasonPhrase;
  std::optional<qint64> contentLength;  // as received
  bool isRedirect = false;
  bool persistentConnection = true;
  QDateTime storedAt;  // local time the answer was buffered

  bool operator==(const StoredResponse&) const = default;
};

}  // namespace lyrette
