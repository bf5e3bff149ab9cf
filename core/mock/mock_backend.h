#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/mock/mock_route.h"
#include "core/utils/app_clock.h"
#include "core/utils/enum_tokens.h"
#include "net_middleware/http_client.h"

namespace lyrette {

class MockLinkController;
class MockScenarioController;
class MockWorld;

// Whether the backend waits each route's simulated server time; benchmarks measure the chain
// without it.
enum class MockLatency { simulated, none };

// The terminal client of the chain in the mock environment: answers every request from the
// simulated world as the real server would, without any connection. Scheme and host of the
// URL are ignored; the path, with or without the "/api" prefix, picks the route.
class MockBackend final : public netmw::HttpClient {
 public:
  // Yields the current world; called once for every request that reaches a handler.
  using WorldSource = std::function<MockWorld&()>;

  // The link is asked for every request; it and the worlds outlive the backend.
  MockBackend(WorldSource world, MockLinkController& link, Clock& clock,
              MockLatency latency = MockLatency::simulated);
  ~MockBackend() override;

  // A backend over the controller's current world (a restart takes effect for the next routed
  // request) and its link. One is made for every terminal client the app needs; all share the
  // world and the link.
  static std::shared_ptr<MockBackend> live(MockScenarioController& scenarios,
                                           Clock& clock = Clock::system(),
                                           MockLatency latency = MockLatency::simulated);

  QCoro::Task<netmw::StreamedResponse> send(netmw::HttpRequest request) override;
  // Every later send fails in transport; requests already sent run on.
  void close() override;

  // Requests that the process's backends have taken and not answered yet: whoever tears the
  // mock environment down waits for none to be left, so no request stays suspended forever.
  static int inFlight();

  // The names of the values joined by " | ", as validation messages list them.
  template <typename Values>
  static QString tokens(const Values& values) {
    QStringList names;
    for (const auto value : values) names.append(enumNameText(value));
    return names.join(QStringLiteral(" | "));
  }

 private:
  const std::vector<MockRoute>& _table();

  WorldSource _world;
  MockLinkController& _link;
  Clock& _clock;
  MockLatency _latency;
  // Built on the first request that passes the link.
  std::vector<MockRoute> _routes;
  bool _closed = false;
};

// The route table in matching order; the first route that matches a request takes it.
std::vector<MockRoute> _buildRoutes();

}  // namespace lyrette
