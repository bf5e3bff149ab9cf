#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace lyrette {

// The self-update layer: attached once per process. This build carries no update framework
// yet, so attach() reports why and yields none; callers treat none as "updates are off".
class SelfUpdater {
 public:
  // Never throws for a missing feed or framework: those yield none with a log line.
  static QCoro::Task<std::shared_ptr<SelfUpdater>> attach(QString releaseFeed);

  explicit SelfUpdater(QString currentVersion) : _currentVersion(std::move(currentVersion)) {}

  const QString& currentVersion() const { return _currentVersion; }

 private:
  QString _currentVersion;
};

}  // namespace lyrette
