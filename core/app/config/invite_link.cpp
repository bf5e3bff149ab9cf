#include "core/app/config/invite_link.h"

#include "core/app/build_info.h"

namespace lyrette::InviteLink {

QUrl uri(const QString& token) {
  QUrl link;
  link.setScheme(QStringLiteral("https"));
  link.setHost(QString::fromUtf8(BuildInfo::siteHost));
  // Encoded as a path segment, so a token can never add segments or a query of its own.
  link.setPath(QStringLiteral("/i/") + QString::fromUtf8(QUrl::toPercentEncoding(token)),
               QUrl::TolerantMode);
  return link;
}

}  // namespace lyrette::InviteLink
