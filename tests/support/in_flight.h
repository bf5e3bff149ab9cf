#pragma once

// Ends the work a test leaves in flight while what that work uses still lives: a request whose
// answer nobody awaits any more, a retry waiting out its back-off, a revalidating watch.

namespace lyrette {
class ManualClock;
namespace testing {
class LoopbackHttpServer;

// Over a loopback server on a manual clock: answers what waits with a 503 and moves the clock on
// until no timer is left. Fixtures call it before they die.
void settleInFlight(ManualClock& clock, LoopbackHttpServer& server);

// The mock environment on the real clock: runs the event loop until the mock backends answered
// every request, and a moment longer for what follows an answer (cache writes on the database
// worker).
void settleMockRequests();

}  // namespace testing
}  // namespace lyrette
