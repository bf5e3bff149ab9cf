#include "core/app/config/browser_launch.h"

#include "core/utils/logging/logger.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace lyrette::BrowserLaunch {

namespace {

// How long xdg-open may take to hand a link on before it counts as the browser itself.
constexpr int handOverMs = 5000;

}  // namespace

QCoro::Task<bool> open(QUrl url) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) co_return QDesktopServices::openUrl(url);
  // Not owned by this call: a browser that xdg-open runs in its foreground outlives the wait.
  auto* process = new QProcess();
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  // Starting a program takes a moment; only its exit is waited for without blocking.
  if (!process->waitForStarted(1000)) {
    process->deleteLater();
    co_return false;
  }
  if (process->state() != QProcess::NotRunning) {
    co_await qCoro(process, &QProcess::finished, std::chrono::milliseconds(handOverMs));
  }
  if (process->state() != QProcess::NotRunning) {
    // The browser itself, in xdg-open's foreground: it is let go of when it ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    co_return true;
  }
  const int status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  process->deleteLater();
  if (status != 0) {
    logWarning(
        QStringLiteral("[Browser] xdg-open found no way to open the page (status %1)").arg(status));
  }
  co_return status == 0;
}

}  // namespace lyrette::BrowserLaunch
