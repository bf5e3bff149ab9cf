#include "core/app/app_icon.h"

namespace lyrette {

QIcon applicationIcon() {
  QIcon icon;
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/assets/icons/app.lyrette/%1.png").arg(side), QSize(side, side));
  }
  return icon;
}

}  // namespace lyrette
