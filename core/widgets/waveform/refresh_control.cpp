#include "core/widgets/waveform/refresh_control.h"

#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/script_await.h"
#include "core/widgets/toasts/toaster.h"
#include "core/widgets/waveform/waveform_math.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>

namespace lyrette {

namespace RefreshPull {

bool onScreen(const QQuickItem* context) {
  return context && context->isVisible() && context->window() && context->window()->isVisible();
}

QString phrase(const AppLocalizations& texts, int outcome) {
  if (outcome == RetryNotice::success) return texts.commonRefreshSuccess();
  if (outcome == RetryNotice::failure) return texts.commonRefreshFailed();
  return texts.commonRefreshLoading();
}

}  // namespace RefreshPull

void RefreshFailure::show(const QQuickItem* context, RetryNotice::Action retry, Clock& clock) {
  clear();
  Toaster* toaster = Toaster::of(context);
  if (!toaster) return;
  auto* notice = new RetryNotice(std::move(retry), clock);
  _toaster = toaster;
  _notice = notice;
  _id = toaster->showNotice(notice);
  QObject::connect(notice, &RetryNotice::dismissRequested, toaster,
                   [toaster, id = _id] { toaster->dismiss(id); });
}

void RefreshFailure::clear() {
  if (_toaster && _notice) _toaster->dismiss(_id);
  _toaster = nullptr;
  _notice = nullptr;
  _id = 0;
}

RefreshControlState::RefreshControlState(QQuickItem* parent)
    : QQuickItem(parent), _clock(&Clock::system()) {}

RefreshControlState::~RefreshControlState() = default;

void RefreshControlState::setAction(const QJSValue& action) {
  _action = action;
  Q_EMIT actionChanged();
}

RetryNotice::Action RefreshControlState::_currentAction() const {
  if (_refresh) return _refresh;
  QJSValue action = _action;
  QPointer<QJSEngine> engine = qmlEngine(this);
  // Not a coroutine itself: the task keeps its own copies of the engine and the function.
  return [engine, action] { return awaitScript(engine, action); };
}

void RefreshControlState::refresh() {
  if (_refreshing) return;
  detach(_run());
}

void RefreshControlState::clearOutcome() {
  if (!_refreshing) _setOutcome(-1);
}

void RefreshControlState::_setOutcome(int outcome) {
  if (_outcome == outcome) return;
  _outcome = outcome;
  Q_EMIT outcomeChanged();
}

void RefreshControlState::_setRefreshing(bool refreshing) {
  if (_refreshing == refreshing) return;
  _refreshing = refreshing;
  Q_EMIT refreshingChanged();
}

QCoro::Task<> RefreshControlState::_run() {
  QPointer<RefreshControlState> self(this);
  const bool hadFailure = _failure.showing();
  _failure.clear();
  if (hadFailure) Q_EMIT failureShownChanged();
  _hold.reset();
  _setOutcome(-1);
  _setRefreshing(true);
  const RetryNotice::Action action = _currentAction();
  bool failed = false;
  try {
    auto run = action();
    co_await std::move(run);
  } catch (...) {
    logWarning(QStringLiteral("[WaveformRefreshControl] Refresh failed: ") +
               describeError(std::current_exception()));
    failed = true;
  }
  if (!self) co_return;
  _setOutcome(failed ? RetryNotice::failure : RetryNotice::success);
  if (failed) _showFailure();
  // The mark is drawn and seen before the indicator closes.
  _hold = _clock->schedule(std::chrono::milliseconds(WaveformMath::holdMs), [self] {
    if (!self) return;
    self->_setRefreshing(false);
    Q_EMIT self->settled();
  });
}

void RefreshControlState::_showFailure() {
  if (!onScreen()) return;
  _failure.show(this, _currentAction(), *_clock);
  Q_EMIT failureShownChanged();
}

void RefreshControlState::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemVisibleHasChanged || change == ItemSceneChange ||
      change == ItemParentHasChanged)
    _leaveIfHidden();
}

void RefreshControlState::_leaveIfHidden() {
  if (!_failure.showing() || onScreen()) return;
  _failure.clear();
  Q_EMIT failureShownChanged();
}

}  // namespace lyrette
