#include "core/app/updates/self_updater.h"

#include "core/utils/logging/logger.h"

namespace lyrette {

QCoro::Task<std::shared_ptr<SelfUpdater>> SelfUpdater::attach(QString releaseFeed) {
  if (releaseFeed.isEmpty()) {
    logWarning(QStringLiteral("[SelfUpdater] No release feed configured; self-update is off"));
  } else {
    logWarning(QStringLiteral("[SelfUpdater] No self-update framework in this build; "
                              "self-update is off"));
  }
  co_return std::shared_ptr<SelfUpdater>();
}

}  // namespace lyrette
