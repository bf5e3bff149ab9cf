#pragma once

// Runs a start-up probe as a fresh process and times it from the process's start to its report
// line ("frame" and, optionally, the probe's own CPU time in milliseconds), or tells why none
// came.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

// A profile of its own under home, signed in on the mock; `preferences` are further members of
// its preferences file (`"key": value` pairs, each after a comma).
inline QProcessEnvironment signedInProfile(const QTemporaryDir& home,
                                           const QByteArray& preferences = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString path = home.filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QString::fromLatin1(name), path);
  }
  const QString config = home.filePath(QStringLiteral("XDG_CONFIG_HOME/lyrette"));
  QDir().mkpath(config);
  QFile file(config + QStringLiteral("/preferences.json"));
  if (!file.open(QIODevice::WriteOnly)) std::exit(1);
  file.write("{\n  \"app.environment\": \"mock\",\n  \"mock.session\": true" + preferences +
             "\n}\n");
  return environment;
}

// The first positive number among the arguments after the program's name, else `fallback`.
inline int turnsFrom(const QStringList& arguments, int fallback) {
  for (const QString& argument : arguments.mid(1)) {
    bool number = false;
    const int n = argument.toInt(&number);
    if (number && n > 0) return n;
  }
  return fallback;
}

// The middle of the values (the upper one of an even count), 0 for none.
inline double upperMedian(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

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
