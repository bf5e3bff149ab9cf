#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace lyrette {

// A release the channel would install.
struct ReleaseInfo {
  QString version;
};

// The running copy was not installed as a single file the channel can replace.
class NotInstalledError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A release that failed a check: an address that is not allowed, a feed that does not parse,
// a signature or a download that does not verify.
class ReleaseRefusedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The self-update layer's operations: the installed version, the latest release, the download
// with integer progress, and apply-and-restart. Downgrades are never offered.
class UpdateChannel {
 public:
  virtual ~UpdateChannel() = default;

  // NotInstalledError for a copy that was not installed as a replaceable single file.
  virtual QString installedVersion() const = 0;
  // A release newer than the installed one, or none.
  virtual QCoro::Task<std::optional<ReleaseInfo>> latest() = 0;
  // Checks again, downloads the latest release beside the installed file and verifies it.
  virtual QCoro::Task<> download(std::function<void(int)> progress) = 0;
  // Replaces the installed file with the verified download and starts it: true when the new
  // copy started and this process is quitting, false when nothing was staged.
  virtual QCoro::Task<bool> applyAndRestart() = 0;
};

}  // namespace lyrette
