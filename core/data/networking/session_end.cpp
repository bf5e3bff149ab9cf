#include "core/data/networking/session_end.h"

namespace lyrette {

void SessionEnd::report(const ApiError& error) {
  if (_closed) return;
  Q_EMIT ends(error);
}

SessionEndMiddleware::SessionEndMiddleware(std::shared_ptr<SessionEnd> sessionEnd)
    : _sessionEnd(std::move(sessionEnd)) {}

QCoro::Task<netmw::MiddlewareResponse> SessionEndMiddleware::process(netmw::ContextPtr context,
                                                                     netmw::Next next) {
  try {
    co_return co_await next(std::move(context));
  } catch (const ApiError& error) {
    if (error.code().endsSession()) _sessionEnd->report(error);
    throw;
  }
}

}  // namespace lyrette
