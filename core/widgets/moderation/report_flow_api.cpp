#include "core/data/sources/remote/orvanta_api.h"
#include "core/widgets/moderation/report_flow.h"

namespace lyrette {

namespace {
// A free coroutine holds the client in its own frame; a capturing lambda coroutine would not.
QCoro::Task<void> reportOn(std::shared_ptr<OrvantaAPI> api, ReportTargetKind kind,
                           ReportReason reason, QString targetId) {
  auto request = api->reportContent(kind, reason, std::move(targetId));
  co_await std::move(request);
}
}  // namespace

ReportFlow::SendPort ReportFlow::sendThrough(std::shared_ptr<OrvantaAPI> api) {
  return [api = std::move(api)](ReportTargetKind kind, ReportReason reason, QString targetId) {
    return reportOn(api, kind, reason, std::move(targetId));
  };
}

}  // namespace lyrette
