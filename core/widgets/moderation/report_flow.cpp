#include "core/widgets/moderation/report_flow.h"

#include "core/data/errors/failure_classification.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/utils/logging/logger.h"

#include <stdexcept>

namespace lyrette {

void triageFailure(const std::exception_ptr& error, const QString& context) {
  if (const auto tag = expectedFailure(error)) {
    logWarning(context + QStringLiteral(" | ") + describeError(error));
    CrashReporter::breadcrumb(context + QStringLiteral(" | ") + *tag);
    return;
  }
  CrashReporter::report(error, {}, context);
}

ReportFlow::ReportFlow(ReportTargetKind kind, QString targetId, QString person, SendPort send,
                       BlockPort block, QObject* parent)
    : QObject(parent),
      _kind(kind),
      _targetId(std::move(targetId)),
      _person(std::move(person)),
      _send(std::move(send)),
      _block(std::move(block)) {}

QString ReportFlow::triageContext() const {
  return QStringLiteral("[Report] ") + enumNameText(_kind) + QLatin1Char(' ') + _targetId;
}

void ReportFlow::send(ReportReason reason) {
  if (_stage == Stage::Sending) return;
  detach(HapticFeedbackHelper::mediumImpact());
  _setStage(Stage::Sending);
  detach(_deliver(this, _send, _kind, reason, _targetId, triageContext()), triageContext());
}

// Static, with its own copies: the flow may be gone by the time the answer arrives.
QCoro::Task<> ReportFlow::_deliver(QPointer<ReportFlow> self, SendPort send, ReportTargetKind kind,
                                   ReportReason reason, QString targetId, QString context) {
  try {
    auto request = send(kind, reason, targetId);
    co_await std::move(request);
  } catch (const std::logic_error&) {
    throw;  // programming errors are not the user's to retry
  } catch (...) {
    triageFailure(std::current_exception(), context);
    if (!self) co_return;
    self->_setStage(Stage::Reasons);
    Q_EMIT self->failed();
    co_return;
  }
  if (self) self->_setStage(Stage::Sent);
}

void ReportFlow::block() {
  if (!_block || _stage != Stage::Sent) return;
  detach(_blockThen(this, _block), triageContext());
}

QCoro::Task<> ReportFlow::_blockThen(QPointer<ReportFlow> self, BlockPort block) {
  auto asking = block();
  const bool blocked = co_await std::move(asking);
  if (blocked && self) Q_EMIT self->completed();
}

void ReportFlow::_setStage(Stage stage) {
  if (stage == _stage) return;
  _stage = stage;
  Q_EMIT stageChanged();
}

}  // namespace lyrette
