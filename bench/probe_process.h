#pragma once

// Runs a start-up probe as a fresh process and times it from the process's start to its report
// line ("frame" and, optionally, the probe's own CPU time in milliseconds), or tells why none
// came.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <string>

struct ProbeRun {
  double wallMs = 0;
  double cpuMs = 0;  // as the probe reports it; 0 when it does not
  // Why no frame was reported (no line within the wait, or the probe ended without one); empty
  // when one was. A start that fails under load is a result of the run, not its end.
  std::string failure;
  bool framed() const { return failure.empty(); }
};

// A quiet probe's log (standard error) goes nowhere.
inline ProbeRun runProbe(const QString& probe, const QStringList& arguments,
                         const QProcessEnvironment& environment, bool quiet = false,
                         int waitMs = 30'000) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (quiet) {
    process.setStandardErrorFile(QProcess::nullDevice());
  } else {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  QElapsedTimer timer;
  timer.start();
  // A bare name is a probe beside this program.
  process.start(probe.contains(QLatin1Char('/'))
                    ? probe
                    : QCoreApplication::applicationDirPath() + QLatin1Char('/') + probe,
                arguments);
  ProbeRun run;
  while (!process.canReadLine()) {
    const qint64 left = waitMs - timer.elapsed();
    if (left <= 0 || !process.waitForReadyRead(int(left))) {
      const bool ended = process.state() == QProcess::NotRunning;
      run.failure = ended ? "ended without a frame" : "no frame within the wait";
      if (!ended) {
        process.kill();
        process.waitForFinished(5'000);
      }
      run.wallMs = timer.nsecsElapsed() / 1e6;
      return run;
    }
  }
  run.wallMs = timer.nsecsElapsed() / 1e6;
  const QList<QByteArray> fields = process.readLine().trimmed().split(' ');
  if (fields.size() > 1) run.cpuMs = fields[1].toDouble();
  process.waitForFinished(5'000);
  return run;
}
