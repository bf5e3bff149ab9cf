#include "core/widgets/waveform/retry_notice.h"

#include "core/utils/async/detach.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/waveform/waveform_math.h"

#include <QPointer>

namespace lyrette {

RetryNotice::RetryNotice(Action retry, Clock& clock, QObject* parent)
    : QObject(parent), _action(std::move(retry)), _clock(clock) {}

RetryNotice::~RetryNotice() = default;

void RetryNotice::retry() {
  if (_outcome == running) return;
  setOutcome(running);
  detach(_retry());
}

void RetryNotice::close() {
  _closed = true;
  _hold.reset();
}

QCoro::Task<> RetryNotice::_retry() {
  QPointer<RetryNotice> self(this);
  const Action action = _action;
  try {
    co_await action();
  } catch (...) {
    if (!self) co_return;
    logWarning(QStringLiteral("[RefreshFailure] Retry failed: ") +
               describeError(std::current_exception()));
    if (!_closed) setOutcome(failure);
    co_return;
  }
  if (!self || _closed) co_return;
  setOutcome(success);
  // The mark is drawn and seen before the notice goes.
  _hold = _clock.schedule(std::chrono::milliseconds(WaveformMath::holdMs), [self] {
    if (self && !self->_closed) Q_EMIT self->dismissRequested();
  });
}

void RetryNotice::setOutcome(int outcome) {
  if (_outcome == outcome) return;
  _outcome = outcome;
  Q_EMIT outcomeChanged();
}

}  // namespace lyrette
