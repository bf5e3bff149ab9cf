#include "core/app/config/support_mail.h"

#include "core/utils/build_info.h"
#include "core/utils/logging/logger.h"

#include <QDesktopServices>
#include <QUrl>

namespace lyrette {

QString supportAddress() {
  return QString::fromUtf8(BuildInfo::supportAddress);
}

QCoro::Task<bool> openSupportMail() {
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  mail.setPath(supportAddress());
  if (QDesktopServices::openUrl(mail)) co_return true;
  // The desktop gives no error code of its own; this names what failed.
  logWarning(QStringLiteral("[Support] Nothing opens mailto: no-handler"));
  co_return false;
}

}  // namespace lyrette
