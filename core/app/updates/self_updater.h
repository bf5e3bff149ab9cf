#pragma once

#include "core/app/updates/app_updater.h"
#include "core/app/updates/release_feed_channel.h"
#include "core/app/updates/update_channel.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace lyrette {

// The app's side of the self-update layer: the installed version and the release on offer,
// over the update channel. Attached once per process; none means self-update is off.
class SelfUpdater final : public AppUpdater {
 public:
  // Over the release feed this build was configured with, for the single file this process runs
  // from (runningAppImage).
  static QCoro::Task<std::shared_ptr<SelfUpdater>> attach(QString releaseFeed);
  // Never throws for a missing feed, a channel that does not start or a copy that was not
  // installed: those yield none with a log line.
  static QCoro::Task<std::shared_ptr<SelfUpdater>> attach(ReleaseFeedChannel::Config config);

  SelfUpdater(QString version, std::shared_ptr<UpdateChannel> channel)
      : _version(std::move(version)), _channel(std::move(channel)) {}

  QString version() const override { return _version; }
  QCoro::Task<std::optional<UpdateOffer>> check() override;
  QCoro::Task<> download(std::function<void(int)> progress) override;
  QCoro::Task<bool> applyAndRestart() override;

 private:
  QString _version;
  std::shared_ptr<UpdateChannel> _channel;
};

}  // namespace lyrette
