#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lyrette {

// SIGTERM (a desktop's logout, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (its terminal
// gone) end the program as closing its window does: what the screens keep is written, the
// caches are stored, and the status is 0. A signal handler may do next to nothing, so it only
// writes the signal to a pipe whose other end the event loop watches; quit runs there. One at a
// time in a process.
class QuitSignals {
 public:
  explicit QuitSignals(std::function<void()> quit);
  // The signals' own actions again.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  std::function<void()> _quit;
  std::unique_ptr<QSocketNotifier> _notifier;
};

}  // namespace lyrette
