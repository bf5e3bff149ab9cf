#include "core/app/updates/updates_state_controller.h"

#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

namespace lyrette {

namespace {
UpdatesState initialState(const std::shared_ptr<AppUpdater>& updater) {
  UpdatesState state;
  if (updater) state.version = updater->version();
  return state;
}
}  // namespace

UpdatesStateController::UpdatesStateController(std::shared_ptr<AppUpdater> updater, QObject* parent)
    : StateController(QStringLiteral("UpdatesStateController"), initialState(updater), parent),
      _updater(std::move(updater)) {}

// GCC 12 destroys temporaries of a co_await expression twice: every call is made into a task
// first, and the task is awaited on its own.
QCoro::Task<> UpdatesStateController::sync() {
  if (!canSync()) co_return;
  auto running = handle(
      QStringLiteral("updates.sync"),
      [this]() -> QCoro::Task<> {
        // The guard was tested when the sync was asked for: one queued behind another checks
        // again (the channel keeps a release it already staged rather than fetching it again).
        QPointer<UpdatesStateController> self(this);
        setState(state().copyWith({.stateType = StateType::loading, .error = nullptr}));
        auto checking = _updater->check();
        const auto offer = co_await std::move(checking);
        if (!self) co_return;
        if (!offer) {
          setState(state().copyWith({.stateType = StateType::success, .offer = std::nullopt}));
          co_return;
        }
        setState(state().copyWith({.offer = offer, .progress = 0}));
        auto downloading = _updater->download([self](int progress) {
          if (self) self->setState(self->state().copyWith({.progress = progress}));
        });
        co_await std::move(downloading);
        if (!self) co_return;
        setState(state().copyWith(
            {.stateType = StateType::success, .progress = std::nullopt, .ready = true}));
      },
      [self = QPointer(this)](std::exception_ptr error, QString stack) -> QCoro::Task<> {
        logWarning(QStringLiteral("[UpdatesStateController] Sync failed: ") + describeError(error),
                   stack);
        if (self && !self->isDisposed()) {
          self->setState(self->state().copyWith(
              {.stateType = StateType::failure, .progress = std::nullopt, .error = error}));
        }
        co_return;
      });
  co_await std::move(running);
}

QCoro::Task<> UpdatesStateController::restart() {
  if (!canRestart()) co_return;
  auto running = handle(
      QStringLiteral("updates.restart"),
      [this]() -> QCoro::Task<> {
        if (!canRestart()) co_return;
        QPointer<UpdatesStateController> self(this);
        setState(state().copyWith({.stateType = StateType::loading, .error = nullptr}));
        auto applying = _updater->applyAndRestart();
        const bool restarting = co_await std::move(applying);
        if (!self || restarting) co_return;
        logWarning(
            QStringLiteral("[UpdatesStateController] The channel offered nothing to apply, "
                           "the update is withdrawn"));
        setState(state().copyWith(
            {.stateType = StateType::success, .offer = std::nullopt, .ready = false}));
      },
      [self = QPointer(this)](std::exception_ptr error, QString stack) -> QCoro::Task<> {
        logWarning(
            QStringLiteral("[UpdatesStateController] Restart failed: ") + describeError(error),
            stack);
        if (self && !self->isDisposed()) {
          self->setState(self->state().copyWith({.stateType = StateType::failure, .error = error}));
        }
        co_return;
      });
  co_await std::move(running);
}

}  // namespace lyrette
