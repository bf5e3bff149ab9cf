#pragma once

#include <QCoroTask>
#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

// The release an update check found.
struct UpdateOffer {
  QString version;
  bool operator==(const UpdateOffer&) const = default;
};

inline size_t qHash(const UpdateOffer& offer, size_t seed = 0) {
  return qHash(offer.version, seed);
}

// What the updates controller needs of the self-update layer: the installed version, the
// check, and the layer's own download and apply-and-restart.
class AppUpdater {
 public:
  virtual ~AppUpdater() = default;

  virtual QString version() const = 0;
  // The newer release on offer, or none.
  virtual QCoro::Task<std::optional<UpdateOffer>> check() = 0;
  // Checks again and downloads the release on offer, reporting progress as integers (0 to
  // 100); completes once the download is verified and staged.
  virtual QCoro::Task<> download(std::function<void(int)> progress) = 0;
  // Replaces the installed copy with the staged download and restarts into it: true when the
  // new process was started and this one is quitting, false when nothing was staged.
  virtual QCoro::Task<bool> applyAndRestart() = 0;
};

}  // namespace lyrette
