#include "core/mock/mock_origin.h"

#include "core/utils/build_info.h"

namespace lyrette::MockOrigin {

QString url() {
  return QStringLiteral("https://") + QString::fromUtf8(BuildInfo::mockHost);
}

}  // namespace lyrette::MockOrigin
