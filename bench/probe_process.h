#pragma once

// Runs a start-up probe as a fresh process and times it from the process's start to its report
// line ("frame" and, optionally, the probe's own CPU time in milliseconds).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <stdexcept>

struct ProbeRun {
  double wallMs = 0;
  double cpuMs = 0;  // as the probe reports it; 0 when it does not
};

// A quiet probe's log (standard error) goes nowhere.
inline ProbeRun runProbe(const QString& probe, const QStringList& arguments,
                         const QProcessEnvironment& environment, bool quiet = false) {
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
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(30'000)) {
      process.kill();
      process.waitForFinished(5'000);
      throw std::runtime_error("no frame from " + probe.toStdString());
    }
  }
  ProbeRun run;
  run.wallMs = timer.nsecsElapsed() / 1e6;
  const QList<QByteArray> fields = process.readLine().trimmed().split(' ');
  if (fields.size() > 1) run.cpuMs = fields[1].toDouble();
  process.waitForFinished(5'000);
  return run;
}
