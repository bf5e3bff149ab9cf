// The first context menu of the real app against its tenth, where a user meets it: the program
// starts on a fresh profile (signed in on the mock, the mail tab), and once its rows show and it
// has rested, a row is right-clicked ten times, Escape between, each click timed to the first
// frame that shows its menu (context_menu_probe). Beside it, a bare Qt Quick window of text rows
// opening a plain Popup on a right click (bare_window_probe --popup), clicked the same way. Each
// turn is a fresh start and a second start on the same profile (the caches the first left: the
// driver's, Qt's and the app's kept pipelines), the two sides taking turns; the medians are
// printed. Under a display: scripts/test-gpu.sh taskset -c 0-2 build/bench/app_context_menu_bench
// [turns] [--liquid] [other build folders' bench/…]

#include "bench/probe_process.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct Run {
  double rows = 0, first = 0, tenth = 0;
};

// One process: when its rows showed, and the first and the tenth menu's first frame, in
// milliseconds; none when it failed.
std::optional<Run> runOnce(const QString& probe, const QStringList& arguments,
                           const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(probe), arguments);
  if (!process.waitForFinished(180'000)) {
    process.kill();
    process.waitForFinished(5'000);
    return std::nullopt;
  }
  const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
  if (process.exitCode() != 0 || fields.size() != 3) return std::nullopt;
  return Run{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const bool liquid = arguments.contains(QStringLiteral("--liquid"));
  const int turns = turnsFrom(arguments, 5);
  struct Side {
    std::string name;
    QString probe;
    QStringList arguments;
    std::vector<double> rows[2], first[2], tenth[2];
  };
  std::vector<Side> sides{
      {"app", QStringLiteral("context_menu_probe"), {}, {}, {}},
      {"bare", QStringLiteral("bare_window_probe"), {QStringLiteral("--popup")}, {}, {}}};
  // Other builds' probes, given by their folders, take their turns beside this one's.
  for (const QString& argument : arguments.mid(1)) {
    if (!QFileInfo(argument).isDir()) continue;
    sides.push_back({"app " + argument.toStdString(),
                     QDir(argument).absoluteFilePath(QStringLiteral("context_menu_probe")),
                     {},
                     {},
                     {}});
  }
  for (int turn = 0; turn < turns; ++turn) {
    for (Side& side : sides) {
      QTemporaryDir home;
      const QProcessEnvironment environment = signedInProfile(
          home, liquid ? QByteArray(",\n  \"app_glass\": \"liquid\"") : QByteArray());
      for (int start = 0; start < 2; ++start) {
        const std::optional<Run> run = runOnce(side.probe, side.arguments, environment);
        if (!run) {
          std::fprintf(stderr, "a %s turn did not finish\n", side.name.c_str());
          return 1;
        }
        std::printf("  turn %d %-4s %-6s rows %7.1f ms   first %7.2f ms   tenth %6.2f ms\n",
                    turn + 1, side.name.c_str(), start ? "second" : "fresh", run->rows, run->first,
                    run->tenth);
        std::fflush(stdout);
        side.rows[start].push_back(run->rows);
        side.first[start].push_back(run->first);
        side.tenth[start].push_back(run->tenth);
      }
    }
  }
  std::printf(
      "a mail row's context menu, click to its first frame, and the start to the first frame\n"
      "showing the rows (%s glass, %d turns, medians)\n",
      liquid ? "liquid" : "flat", turns);
  for (int start = 0; start < 2; ++start) {
    for (const Side& side : sides) {
      std::printf("  %-4s %-26s rows %7.1f ms   first %7.2f ms   tenth %6.2f ms\n",
                  side.name.c_str(), start ? "second start, caches kept" : "fresh profile",
                  upperMedian(side.rows[start]), upperMedian(side.first[start]),
                  upperMedian(side.tenth[start]));
    }
  }
  return 0;
}
