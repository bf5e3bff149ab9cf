#include "core/app/app_image.h"

#include <QFileInfo>

namespace lyrette {

std::optional<QString> runningAppImage(const QProcessEnvironment& environment,
                                       const QString& executable) {
  const QString image = environment.value(QStringLiteral("APPIMAGE"));
  const QString mount = environment.value(QStringLiteral("APPDIR"));
  if (image.isEmpty() || mount.isEmpty()) return std::nullopt;
  const QString running = QFileInfo(executable).canonicalFilePath();
  const QString root = QFileInfo(mount).canonicalFilePath();
  if (running.isEmpty() || root.isEmpty() || root == QStringLiteral("/")) return std::nullopt;
  if (!running.startsWith(root + QLatin1Char('/'))) return std::nullopt;
  return image;
}

}  // namespace lyrette
