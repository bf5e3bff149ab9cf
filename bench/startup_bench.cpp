// A signed-in second start of the app to its first frame showing filled rows (the library tab
// it starts on, and the mail list), against a bare Qt Quick window showing a ListView of text
// rows; each a fresh process, the three taking turns. The app runs on the mock environment
// signed in, in a profile of its own whose data files the first, uncounted start creates.
// Run both under the same display (e.g. xvfb-run -a, or QT_QPA_PLATFORM) and nice it on a
// shared machine. Prints medians of wall time from process start and of the probe's CPU time,
// and their ratios to the bare list's; the app's log goes nowhere. Usage: startup_bench [runs, 15
// by default]

#include "bench/probe_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

QProcessEnvironment signedInProfile(const QTemporaryDir& home) {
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
  QFile preferences(config + QStringLiteral("/preferences.json"));
  if (!preferences.open(QIODevice::WriteOnly)) std::exit(1);
  preferences.write("{\n  \"app.environment\": \"mock\",\n  \"mock.session\": true\n}\n");
  return environment;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  QTemporaryDir home;
  const QProcessEnvironment environment = signedInProfile(home);
  std::vector<Side> sides{
      {"bare ListView of text rows",
       QStringLiteral("bare_window_probe"),
       {QStringLiteral("--list")},
       {},
       {}},
      {"app, library tab", QStringLiteral("startup_probe"), {}, {}, {}},
      {"app, mail list", QStringLiteral("startup_probe"), {QStringLiteral("--mail")}, {}, {}},
  };
  for (int i = 2; i < argc; ++i) {
    const QString probe =
        QDir(QString::fromLocal8Bit(argv[i])).absoluteFilePath(QStringLiteral("startup_probe"));
    sides.push_back({std::string(argv[i]) + ", library tab", probe, {}, {}, {}});
    sides.push_back(
        {std::string(argv[i]) + ", mail list", probe, {QStringLiteral("--mail")}, {}, {}});
  }
  // Settled: the first start stays until what it writes after its first rows is written.
  const ProbeRun first =
      runProbe(QStringLiteral("startup_probe"), {QStringLiteral("--settle")}, environment, true);
  if (first.framed()) {
    std::printf("first start (creates the profile's files, not counted): %.1f ms\n", first.wallMs);
  } else {
    std::printf("first start (not counted): %s\n", first.failure.c_str());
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
