#include "core/startup/quit_signals.h"

#include "core/utils/logging/logger.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace lyrette {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 while no QuitSignals stands.
int pipeEnds[2] = {-1, -1};

extern "C" void noteSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a request to quit.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit) : _quit(std::move(quit)) {
  if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    logWarning(QStringLiteral("[QuitSignals] Not watching for signals to quit: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return;
  }
  _notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  QObject::connect(_notifier.get(), &QSocketNotifier::activated, _notifier.get(), [this] {
    unsigned char byte = 0;
    bool asked = false;
    while (::read(pipeEnds[0], &byte, 1) == 1) asked = true;
    if (!asked) return;
    logInfo(QStringLiteral("[QuitSignals] %1: quitting").arg(QString::fromLatin1(strsignal(byte))));
    if (_quit) _quit();
  });
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  if (!_notifier) return;
  for (const int signal : kSignals) std::signal(signal, SIG_DFL);
  _notifier.reset();
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace lyrette
