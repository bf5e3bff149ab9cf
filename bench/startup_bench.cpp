// A signed-in second start of the app to its first frame showing filled rows (the library tab
// it starts on, and the mail list), against a bare Qt Quick window showing a ListView of text
// rows; each a fresh process, the three taking turns. The app runs on the mock environment
// signed in, in a profile of its own whose data files the first, uncounted start creates.
// Run both under the same display (e.g. xvfb-run -a, or QT_QPA_PLATFORM) and nice it on a
// shared machine. Prints medians of wall time from process start and of the probe's CPU time,
// and their ratios to the bare list's; the app's log goes nowhere. Usage: startup_bench [runs, 15
// by default] [other build folders…] [--actions: see actions()] [--liquid: the profile chooses
// liquid glass]

#include "bench/probe_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Side {
  std::string label;
  QString probe;
  QStringList arguments;
  std::vector<double> wall, cpu;
  // Starts that reported no frame, and the last one's reason.
  int failed = 0;
  std::string failure;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The lines a probe printed by the time it ended (at most a minute).
QStringList linesOf(const QString& probe, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(probe, arguments);
  if (!process.waitForFinished(60'000)) {
    process.kill();
    process.waitForFinished(5'000);
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// With --actions: after each start's filled frame, the first visit of the mail tab and three
// openings of the composer, each to its first frame, for this build's probe and each other
// build's, taking turns.
int actions(int runs, const std::vector<QString>& probes, const QProcessEnvironment& environment) {
  struct Figures {
    std::vector<double> switches, firstOpens, laterOpens;
    int failed = 0;
  };
  std::vector<Figures> figures(probes.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t side = 0; side < probes.size(); ++side) {
      int opens = 0;
      bool framed = false;
      for (const QString& line :
           linesOf(probes[side],
                   {QStringLiteral("--switch"), QStringLiteral("--compose"), QStringLiteral("3")},
                   environment)) {
        const QStringList fields = line.split(u' ');
        if (fields.size() < 2) continue;
        const double ms = fields[1].toDouble();
        if (fields[0] == QLatin1String("frame")) framed = true;
        if (ms < 0) ++figures[side].failed;
        if (ms < 0 ||
            (fields[0] != QLatin1String("switch") && fields[0] != QLatin1String("compose")))
          continue;
        if (fields[0] == QLatin1String("switch")) {
          figures[side].switches.push_back(ms);
        } else {
          (opens++ == 0 ? figures[side].firstOpens : figures[side].laterOpens).push_back(ms);
        }
      }
      if (!framed) ++figures[side].failed;
    }
  }
  const auto most = [](const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
  };
  std::printf(
      "%d runs each, ms: median (at most)   first mail visit   first composer   later composers\n",
      runs);
  for (size_t side = 0; side < probes.size(); ++side) {
    const Figures& f = figures[side];
    std::printf("%-36s %7.1f (%6.1f)   %7.1f (%6.1f)   %7.1f (%6.1f)", qPrintable(probes[side]),
                median(f.switches), most(f.switches), median(f.firstOpens), most(f.firstOpens),
                median(f.laterOpens), most(f.laterOpens));
    if (f.failed) std::printf("  (%d failed)", f.failed);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments().mid(1);
  const bool timingActions = arguments.removeAll(QStringLiteral("--actions")) > 0;
  // --liquid: the profile chooses liquid glass.
  const bool liquid = arguments.removeAll(QStringLiteral("--liquid")) > 0;
  const int runs = !arguments.isEmpty() ? std::max(1, arguments[0].toInt()) : 15;
  QTemporaryDir home;
  const QProcessEnvironment environment =
      signedInProfile(home, liquid ? QByteArray(",\n  \"app_glass\": \"liquid\"") : QByteArray());
  if (timingActions) {
    std::vector<QString> probes{QCoreApplication::applicationDirPath() +
                                QStringLiteral("/startup_probe")};
    for (qsizetype i = 1; i < arguments.size(); ++i)
      probes.push_back(QDir(arguments[i]).absoluteFilePath(QStringLiteral("startup_probe")));
    for (int settled = 0; settled < 2; ++settled)
      runProbe(probes[0], {QStringLiteral("--settle")}, environment, true);
    return actions(runs, probes, environment);
  }
  std::vector<Side> sides{
      {"bare ListView of text rows",
       QStringLiteral("bare_window_probe"),
       {QStringLiteral("--list")},
       {},
       {}},
      {"app, library tab", QStringLiteral("startup_probe"), {}, {}, {}},
      {"app, mail list", QStringLiteral("startup_probe"), {QStringLiteral("--mail")}, {}, {}},
  };
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString probe = QDir(arguments[i]).absoluteFilePath(QStringLiteral("startup_probe"));
    const std::string label = arguments[i].toStdString();
    sides.push_back({label + ", library tab", probe, {}, {}, {}});
    sides.push_back({label + ", mail list", probe, {QStringLiteral("--mail")}, {}, {}});
  }
  // Settled: the first starts stay until what they write after their first rows is written.
  // Two: the first one records the data's owner, which drops the answers it asked for before.
  for (const char* which : {"first", "second"}) {
    const ProbeRun settled =
        runProbe(QStringLiteral("startup_probe"), {QStringLiteral("--settle")}, environment, true);
    if (settled.framed()) {
      std::printf("%s start (fills the profile's files, not counted): %.1f ms\n", which,
                  settled.wallMs);
    } else {
      std::printf("%s start (not counted): %s\n", which, settled.failure.c_str());
    }
  }
  for (int run = 0; run < runs; ++run) {
    for (Side& side : sides) {
      const ProbeRun measured = runProbe(side.probe, side.arguments, environment, true);
      if (!measured.framed()) {
        ++side.failed;
        side.failure = measured.failure;
        continue;
      }
      side.wall.push_back(measured.wallMs);
      side.cpu.push_back(measured.cpuMs);
    }
  }
  const double bareWall = median(sides[0].wall), bareCpu = median(sides[0].cpu);
  std::printf("%-36s  wall ms   ratio   CPU ms   ratio\n",
              (std::to_string(runs) + " runs each, medians").c_str());
  for (const Side& side : sides) {
    const double wall = median(side.wall), cpu = median(side.cpu);
    std::printf("%-36s %8.1f %6.2fx %8.1f %6.2fx", side.label.c_str(), wall,
                bareWall > 0 ? wall / bareWall : 0, cpu, bareCpu > 0 ? cpu / bareCpu : 0);
    // A start that shows no frame under load is a result, told beside the medians.
    if (side.failed)
      std::printf("  (%d of %d failed: %s)", side.failed, runs, side.failure.c_str());
    std::printf("\n");
  }
  return 0;
}
