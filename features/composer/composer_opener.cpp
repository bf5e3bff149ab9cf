#include "features/composer/composer_opener.h"

#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {
ComposerOpener& installed() {
  static ComposerOpener opener;
  return opener;
}
}  // namespace

void setComposerOpener(ComposerOpener opener) {
  installed() = std::move(opener);
}

QCoro::Task<> openComposer(QQuickItem* context, ComposerIntent intent, bool wholeWindow) {
  if (!installed()) {
    logWarning(QStringLiteral("[Composer] No composer view is installed; nothing opened"));
    co_return;
  }
  auto opening = installed()(context, std::move(intent), wholeWindow);
  co_await std::move(opening);
}

}  // namespace lyrette
