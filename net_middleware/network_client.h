#pragma once

#include "net_middleware/http_client.h"

#include <memory>

class QNetworkAccessManager;

namespace netmw {

class OriginAdmission;

// The terminal client: sends over QNetworkAccessManager. Redirects are followed only within
// the request's origin (scheme, host and port), so headers such as Authorization never
// reach another host; a redirect elsewhere fails with RedirectException. No cookies are
// kept or sent. Dropping a response before its body is read aborts the transfer. At most as
// many requests to one origin run at once as Qt opens connections to it, each on a manager
// that holds no other request to that origin (the first is this client's, the others copy its
// proxy); the rest wait here in order, so that a connection closed unanswered fails only the
// request it carried. A request's LaneSignal hears when it waits and when it goes.
class NetworkClient final : public HttpClient {
 public:
  // With its own manager.
  NetworkClient();
  // Over a manager that outlives this client and every response it returned.
  explicit NetworkClient(QNetworkAccessManager& manager);
  ~NetworkClient() override;

  QCoro::Task<StreamedResponse> send(HttpRequest request) override;
  // Refuses later requests; requests already sent run on.
  void close() override;

  QNetworkAccessManager& manager() { return *_manager; }

 private:
  std::unique_ptr<QNetworkAccessManager> _owned;
  QNetworkAccessManager* _manager;
  std::shared_ptr<OriginAdmission> _admission;
  bool _closed = false;
};

}  // namespace netmw
