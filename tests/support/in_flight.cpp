#include "tests/support/in_flight.h"

#include "core/mock/mock_backend.h"
#include "core/utils/app_clock.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace lyrette::testing {

void settleInFlight(ManualClock& clock, LoopbackHttpServer& server) {
  const auto quiet = [&] { return clock.pendingTimers() == 0 && server.pending().isEmpty(); };
  // Each round gives answers time to arrive, then ends what still waits; the retry budget and
  // time-outs of the chain bound how many rounds that takes.
  QCoreApplication::processEvents();
  for (int round = 0; round < 100; ++round) {
    if (waitUntil(quiet, std::chrono::milliseconds(50))) return;
    for (const auto& exchange : server.pending()) exchange->respond(503);
    clock.advance(std::chrono::seconds(5));
  }
}

void settleMockRequests() {
  waitUntil([] { return MockBackend::inFlight() == 0; }, std::chrono::seconds(10));
  QElapsedTimer after;
  after.start();
  waitUntil([&] { return after.hasExpired(100) && MockBackend::inFlight() == 0; });
}

}  // namespace lyrette::testing
