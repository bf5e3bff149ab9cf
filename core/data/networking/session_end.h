#pragma once

#include "core/data/sources/remote/api_error.h"
#include "net_middleware/middleware.h"

#include <QObject>

#include <memory>

namespace lyrette {

// The process-wide broadcast of server errors that end the session. Listeners attach to
// ends(); nothing is replayed to a listener that attaches later.
class SessionEnd final : public QObject {
  Q_OBJECT
 public:
  // Publishes the error unless the channel is closed.
  void report(const ApiError& error);
  void close() { _closed = true; }
  bool isClosed() const { return _closed; }

 Q_SIGNALS:
  void ends(const lyrette::ApiError& error);

 private:
  bool _closed = false;
};

// Publishes a failure whose code ends the session (suspended account, missing, expired or
// invalid token) on the channel, then lets it pass on unchanged like any other failure.
class SessionEndMiddleware final : public netmw::HttpMiddleware {
 public:
  explicit SessionEndMiddleware(std::shared_ptr<SessionEnd> sessionEnd);

  QCoro::Task<netmw::MiddlewareResponse> process(netmw::ContextPtr context,
                                                 netmw::Next next) override;

 private:
  std::shared_ptr<SessionEnd> _sessionEnd;
};

}  // namespace lyrette
