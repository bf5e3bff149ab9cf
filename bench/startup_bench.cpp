// A signed-in second start of the app to its first frame showing filled rows (the library tab
// it starts on, and the mail list), against a bare Qt Quick window showing a ListView of text
// rows; each a fresh process, the three taking turns. The app runs on the mock environment
// signed in, in a profile of its own whose data files the first, uncounted start creates.
// Run both under the same display (e.g. xvfb-run -a, or QT_QPA_PLATFORM) and nice it on a
// shared machine. Prints medians of wall time from process start and of the probe's CPU time,
// and their ratios to the bare list's; the app's log goes nowhere. Usage: startup_bench [runs, 15
// by default] [other build folders…] [--liquid: the profile chooses liquid glass]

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
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // --liquid: the profile chooses liquid glass.
  bool liquid = false;
  QStringList folders;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--liquid") == 0) {
      liquid = true;
    } else {
      folders << QString::fromLocal8Bit(argv[i]);
    }
  }
  QTemporaryDir home;
  const QProcessEnvironment environment =
      signedInProfile(home, liquid ? QByteArray(",\n  \"app_glass\": \"liquid\"") : QByteArray());
  std::vector<Side> sides{
      {"bare ListView of text rows",
       QStringLiteral("bare_window_probe"),
       {QStringLiteral("--list")},
       {},
       {}},
      {"app, library tab", QStringLiteral("startup_probe"), {}, {}, {}},
      {"app, mail list", QStringLiteral("startup_probe"), {QStringLiteral("--mail")}, {}, {}},
  };
  for (const QString& folder : folders) {
    const QString probe = QDir(folder).absoluteFilePath(QStringLiteral("startup_probe"));
    sides.push_back({folder.toStdString() + ", library tab", probe, {}, {}, {}});
    sides.push_back(
        {folder.toStdString() + ", mail list", probe, {QStringLiteral("--mail")}, {}, {}});
  }
  try {
    const ProbeRun first = runProbe(QStringLiteral("startup_probe"), {}, environment, true);
    std::printf("first start (creates the profile's files, not counted): %.1f ms\n", first.wallMs);
    for (int run = 0; run < runs; ++run) {
      for (Side& side : sides) {
        const ProbeRun measured = runProbe(side.probe, side.arguments, environment, true);
        side.wall.push_back(measured.wallMs);
        side.cpu.push_back(measured.cpuMs);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
  const double bareWall = median(sides[0].wall), bareCpu = median(sides[0].cpu);
  std::printf("%-36s  wall ms   ratio   CPU ms   ratio\n",
              (std::to_string(runs) + " runs each, medians").c_str());
  for (const Side& side : sides) {
    const double wall = median(side.wall), cpu = median(side.cpu);
    std::printf("%-36s %8.1f %6.2fx %8.1f %6.2fx\n", side.label.c_str(), wall, wall / bareWall, cpu,
                cpu / bareCpu);
  }
  return 0;
}
