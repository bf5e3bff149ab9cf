#pragma once

#include "core/app/updates/app_updater.h"
#include "core/app/updates/updates_state.h"
#include "core/utils/controllers/state_controller.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lyrette {

// Checks for, downloads and applies updates of an installed copy. Without an updater (not an
// installed copy, or self-update off) it stays idle and both handlers do nothing.
class UpdatesStateController : public StateController<UpdatesState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the start-up load")
  Q_PROPERTY(lyrette::UpdatesState state READ state NOTIFY stateChanged)

 public:
  explicit UpdatesStateController(std::shared_ptr<AppUpdater> updater, QObject* parent = nullptr);

  // Handler "updates.sync": checks, and downloads what is on offer. Only with an updater and
  // nothing ready, tested when it is asked for: a sync queued behind another checks again.
  QCoro::Task<> sync();
  // Handler "updates.restart": applies the ready update and restarts. Only when ready.
  QCoro::Task<> restart();

 private:
  bool canSync() const { return _updater && !state().ready; }
  bool canRestart() const { return _updater && state().ready; }

  std::shared_ptr<AppUpdater> _updater;
};

}  // namespace lyrette
