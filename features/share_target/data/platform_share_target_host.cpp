#include "features/share_target/data/platform_share_target_host.h"

#include "core/utils/logging/logger.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>

#include <unistd.h>
#include <memory>
#include <thread>

namespace lyrette {

namespace {

std::optional<QString> nonEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Reads standard input to its end on a thread of its own: a writer that never closes must not
// block the window, and the thread must not hold up the process's exit either.
QFuture<QByteArray> readStandardInput(qsizetype limit) {
  auto promise = std::make_shared<QPromise<QByteArray>>();
  promise->start();
  QFuture<QByteArray> future = promise->future();
  std::thread([promise, limit] {
    QByteArray input;
    char buffer[4096];
    while (input.size() < limit) {
      const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) break;
      input.append(buffer, qMin<qsizetype>(read, limit - input.size()));
    }
    promise->addResult(input);
    promise->finish();
  }).detach();
  return future;
}

}  // namespace

PlatformShareTargetHost::Arguments PlatformShareTargetHost::parse(const QStringList& arguments) {
  Arguments parsed;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    for (const auto& [name, field] :
         {std::pair{QStringLiteral("--text"), &parsed.text},
          std::pair{QStringLiteral("--recipient"), &parsed.recipient}}) {
      if (argument == name && i + 1 < arguments.size()) {
        *field = nonEmpty(arguments.at(++i));
      } else if (argument.startsWith(name + QLatin1Char('='))) {
        *field = nonEmpty(argument.mid(name.size() + 1));
      }
    }
  }
  return parsed;
}

PlatformShareTargetHost::PlatformShareTargetHost(QObject* parent)
    : ShareTargetHost(parent), _arguments(parse(QCoreApplication::arguments().mid(1))) {}

QCoro::Task<std::optional<QString>> PlatformShareTargetHost::sharedText() {
  if (_arguments.text) co_return _arguments.text;
  if (::isatty(STDIN_FILENO)) co_return std::nullopt;
  if (!_input) _input = readStandardInput(maxInputBytes);
  QFuture<QByteArray> input = *_input;
  const QByteArray bytes = co_await input;
  if (bytes.size() >= maxInputBytes) {
    logInfo(
        QStringLiteral("[ShareTarget] Shared text cut to its first %1 bytes").arg(maxInputBytes));
    co_return nonEmpty(QString::fromUtf8(withoutSplitCharacter(bytes)));
  }
  co_return nonEmpty(QString::fromUtf8(bytes));
}

QByteArray PlatformShareTargetHost::withoutSplitCharacter(QByteArray bytes) {
  // The last character's first byte is at most three bytes back from the end.
  for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const qsizetype length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    if (length > back) bytes.chop(back);
    break;
  }
  return bytes;
}

QCoro::Task<std::optional<QString>> PlatformShareTargetHost::suggestedRecipient() {
  co_return _arguments.recipient;
}

QCoro::Task<> PlatformShareTargetHost::finish() {
  // Queued, so that whatever awaits this call still completes before the loop ends.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
  co_return;
}

}  // namespace lyrette
