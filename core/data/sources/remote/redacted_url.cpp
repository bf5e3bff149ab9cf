#include "core/data/sources/remote/redacted_url.h"

#include "core/utils/logging/logger.h"

#include <QUrl>

namespace lyrette {

namespace {
// Paths whose next segment is a capability: whoever reads it can use the invite.
constexpr QStringView tokenBearingPrefix = u"/invites/v1/preview/";
}  // namespace

QString redactedPath(QStringView path) {
  const qsizetype end = path.indexOf(QLatin1Char('?'));
  QStringView kept = end < 0 ? path : path.left(end);
  const qsizetype hash = kept.indexOf(QLatin1Char('#'));
  if (hash >= 0) kept = kept.left(hash);

  const qsizetype prefix = kept.indexOf(tokenBearingPrefix);
  if (prefix < 0) return kept.toString();
  const qsizetype tokenStart = prefix + tokenBearingPrefix.size();
  qsizetype tokenEnd = kept.indexOf(QLatin1Char('/'), tokenStart);
  if (tokenEnd < 0) tokenEnd = kept.size();
  return kept.left(tokenStart).toString() +
         redacted(kept.mid(tokenStart, tokenEnd - tokenStart).toString()) +
         kept.mid(tokenEnd).toString();
}

QString redactedUrl(const QUrl& url) {
  const QString origin = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                      QUrl::RemoveFragment)
                             .toString(QUrl::FullyEncoded);
  return origin + redactedPath(url.path(QUrl::FullyEncoded));
}

}  // namespace lyrette
