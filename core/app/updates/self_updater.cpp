#include "core/app/updates/self_updater.h"

#include "core/app/app_image.h"
#include "core/utils/build_info.h"
#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

QCoro::Task<std::shared_ptr<SelfUpdater>> SelfUpdater::attach(QString releaseFeed) {
  ReleaseFeedChannel::Config config;
  config.feed = QUrl(releaseFeed);
  config.publicKey = QByteArray::fromBase64(QByteArray(BuildInfo::updatePublicKey));
  // Only the image this process runs from updates itself; any other copy is not installed.
  config.installedPath =
      runningAppImage(QProcessEnvironment::systemEnvironment()).value_or(QString());
  config.installedVersion = QString::fromUtf8(BuildInfo::version);
  return attach(std::move(config));
}

QCoro::Task<std::shared_ptr<SelfUpdater>> SelfUpdater::attach(ReleaseFeedChannel::Config config) {
  if (config.feed.isEmpty()) {
    logWarning(QStringLiteral("[SelfUpdater] No release feed configured; self-update is off"));
    co_return std::shared_ptr<SelfUpdater>();
  }
  std::shared_ptr<ReleaseFeedChannel> channel;
  try {
    channel = std::make_shared<ReleaseFeedChannel>(std::move(config));
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[SelfUpdater] The self-update bridge did not start, self-update "
                              "is off: %1")
                   .arg(QString::fromUtf8(error.what())),
               currentStack());
    co_return std::shared_ptr<SelfUpdater>();
  }
  QString version;
  try {
    version = channel->installedVersion();
  } catch (const NotInstalledError& error) {
    logInfo(QStringLiteral("[SelfUpdater] Not an installed copy, self-update is off: %1")
                .arg(QString::fromUtf8(error.what())));
    co_return std::shared_ptr<SelfUpdater>();
  }
  co_return std::make_shared<SelfUpdater>(version, std::move(channel));
}

QCoro::Task<std::optional<UpdateOffer>> SelfUpdater::check() {
  auto asking = _channel->latest();
  const auto release = co_await std::move(asking);
  if (!release) co_return std::nullopt;
  co_return UpdateOffer{release->version};
}

QCoro::Task<> SelfUpdater::download(std::function<void(int)> progress) {
  return _channel->download(std::move(progress));
}

QCoro::Task<bool> SelfUpdater::applyAndRestart() {
  return _channel->applyAndRestart();
}

}  // namespace lyrette
