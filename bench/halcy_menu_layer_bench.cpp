// A menu opening and closing over the shell screen, frame by frame at 60 Hz, against the shell
// alone; and the cost of the first frame after the press.

#include "bench/window_scene.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/first_draw_warmup.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/menu_layer/menu_still.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace halcy;

namespace {

constexpr int kFrames = 600;  // ten seconds: eight opens and closes
constexpr double kFrame = 1.0 / 60;
constexpr double kCycle = 1.2;

double cpuMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}
double threadCpuMs() {
  return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}
// The UI thread and every worker (the silhouettes made ahead of time).
double processCpuMs() {
  return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

struct Cost {
  double ui = 0;
  double all = 0;
};

// One frame drawn by the window's render loop: the UI thread's own CPU (the tick, the polish and
// the wait around the sync) and the wall time from the tick to the swap.
struct Drawn {
  double ui = 0;
  double swap = 0;
};

// MENU_FRAME_MARKS=<file>: each drawn frame's window on the monotonic clock, to cut a profile
// recorded with `perf record -k CLOCK_MONOTONIC` into frames.
FILE* frameMarks() {
  static FILE* marks = [] {
    const QByteArray path = qgetenv("MENU_FRAME_MARKS");
    return path.isEmpty() ? nullptr : std::fopen(path.constData(), "w");
  }();
  return marks;
}
qint64 monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

constexpr int kOpens = 9;
constexpr int kFirstFrames = 3;

const QByteArray shellQml = R"(
import QtQuick
import Lyrette.Shell
ShellScreen {}
)";

QVariantList entries() {
  QVariantList rows;
  const char* titles[] = {"Send a track", "Pin", "Mute", "Copy link", "Report", "Block"};
  for (const char* title : titles)
    rows.append(QVariantMap{{"title", QString::fromLatin1(title)}, {"icon", "push_pin"}});
  return rows;
}

// A source's own look: what a menu source hands over as its face.
class Look : public QQuickPaintedItem {
 public:
  explicit Look(QQuickItem* parent) : QQuickPaintedItem(parent) {}
  void paint(QPainter* painter) override {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::darkGray);
    painter->drawEllipse(boundingRect().adjusted(1, 1, -1, -1));
  }
};

// A context menu's scrim: the page dimmed under the menu, which liquid glass reads too.
class Dim : public QQuickPaintedItem {
 public:
  explicit Dim(QQuickItem* parent) : QQuickPaintedItem(parent) {}
  void paint(QPainter* painter) override { painter->fillRect(boundingRect(), QColor(0, 0, 0, 51)); }
};

struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> shell;
  std::unique_ptr<Dim> dim;
  std::unique_ptr<HalcyMenuStill> menu;
  // Where the menu opens: the window, or with liquid glass a plane over the shell, as the app's
  // overlay reads what lies under it.
  QQuickItem* overlay = window.contentItem();

  std::atomic<int> swaps{0};
  std::atomic<qint64> swappedAt{0};
  QElapsedTimer clock;

  explicit Scene(bool liquid) {
    clock.start();
    // Stamped on the render thread, then the UI thread is woken to read it.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [this] {
          swappedAt = clock.nsecsElapsed();
          ++swaps;
          QMetaObject::invokeMethod(
              &window, [] {}, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.resize(480, 800);
    window.contentItem()->setSize(window.size());
    QQuickItem* under = window.contentItem();
    if (liquid) {
      halcyInstallLiquidTier(&window);
      auto* scope = new HalcyGlassScope(window.contentItem());
      scope->setSize(window.size());
      scope->setPainter(GlassBuiltInPainter().copyWith(HalcyGlassTier::liquid));
      auto* plane = new GlassPlane(scope);
      plane->setSize(window.size());
      under = new QQuickItem(plane);
      under->setSize(window.size());
      plane->setBackdrop(under);
      overlay = plane;
    }
    window.show();
    shell = benchFillItem(engine, under, shellQml);
    window.grabWindow();
    if (liquid) {
      LiquidCapability& capability = halcyLiquidCapability();
      capability.precache();
      QElapsedTimer waited;
      waited.start();
      while (!capability.isResolved() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        window.grabWindow();
      }
      if (!capability.value()) {
        std::fprintf(stderr, "liquid glass cannot run here: %s\n",
                     qPrintable(capability.failureReason().value_or(QStringLiteral("no answer"))));
        std::exit(1);
      }
    }
  }

  void addMenu(bool scrim) {
    if (scrim) {
      dim = std::make_unique<Dim>(overlay);
      dim->setSize(window.size());
    }
    menu = std::make_unique<HalcyMenuStill>();
    menu->setParentItem(overlay);
    menu->setSize(window.size());
    menu->setEntries(entries());
    menu->setSourceRect({416, 12, 44, 44});
    // The source's face, which the menu grows out of.
    menu->setGlyph(QStringLiteral("more_horiz"));
    menu->menuCommand([](HalcyMenuMotion& motion, double now) { motion.close(now); });
    // At rest, so that the first open measured is the process's first.
    menu->setTime(1);
    window.grabWindow();
  }

  // The menu at time t, drawn as the display draws it rather than grabbed; the first frame of
  // an open counts the open too.
  Drawn drawn(double t, bool opens = false, const char* label = "other") {
    const int before = swaps.load();
    const qint64 markedAt = monotonicNs();
    const double cpu = threadCpuMs();
    const qint64 start = clock.nsecsElapsed();
    if (opens) menu->menuCommand([](HalcyMenuMotion& m, double now) { m.open(now); });
    menu->setTime(t);
    while (swaps.load() == before && clock.nsecsElapsed() - start < 5'000'000'000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const Drawn d{threadCpuMs() - cpu, double(swappedAt.load() - start) / 1e6};
    if (FILE* marks = frameMarks())
      std::fprintf(marks, "%s %lld %lld\n", label, markedAt, markedAt + qint64(d.swap * 1e6));
    return d;
  }

  // Frames of the menu at rest before each open, as many as the open's: the shell's own frames
  // through the same loop.
  std::vector<Drawn> rest;

  // The first three frames of kOpens opens, each from a menu at rest; the first open is the
  // process's first.
  std::vector<std::vector<Drawn>> firstFrames(double from) {
    // As a user's first menu comes a while after the window's first frame: once the window's
    // first-draw warm-up has drawn its pieces.
    if (HalcyFirstDrawWarmup* warmup = HalcyFirstDrawWarmup::of(&window)) {
      for (int f = 0; f < 60 && !warmup->finished(); ++f) drawn(from - 1 + f * kFrame / 64);
    }
    std::vector<std::vector<Drawn>> opens;
    for (int run = 0; run < kOpens; ++run) {
      const double t = from + run * kCycle;
      menu->setTime(t);
      menu->menuCommand([](HalcyMenuMotion& m, double now) { m.close(now); });
      drawn(t + 1);
      for (int f = 1; f <= kFirstFrames; ++f)
        rest.push_back(drawn(t + 1 + f * kFrame, false, "rest"));
      std::vector<Drawn> frames;
      for (int f = 1; f <= kFirstFrames; ++f)
        frames.push_back(drawn(t + 1 + (kFirstFrames + f) * kFrame, f == 1,
                               run == 0 ? "first"
                               : f == 1 ? "open1"
                               : f == 2 ? "open2"
                                        : "open3"));
      opens.push_back(frames);
    }
    return opens;
  }

  // One frame at time t: the menu opens at the start of every cycle and closes halfway.
  void frame(double t) {
    if (menu) {
      const double inCycle = std::fmod(t, kCycle);
      menu->setTime(t);
      if (inCycle < kFrame / 2)
        menu->menuCommand([](HalcyMenuMotion& m, double now) { m.open(now); });
      else if (std::abs(inCycle - kCycle / 2) < kFrame / 2)
        menu->menuCommand([](HalcyMenuMotion& m, double now) { m.close(now); });
    }
    QCoreApplication::processEvents();
    window.grabWindow();
  }

  Cost cpuPerFrame() {
    for (int i = 0; i < 30; ++i) frame(i * kFrame);
    const double start = threadCpuMs();
    const double startAll = processCpuMs();
    for (int i = 30; i < 30 + kFrames; ++i) frame(i * kFrame);
    return {(threadCpuMs() - start) / kFrames, (processCpuMs() - startAll) / kFrames};
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
      qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
    qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // --liquid: the menu and the shell under a glass scope that chooses liquid glass.
  const bool liquid = app.arguments().contains(QStringLiteral("--liquid"));
  // --scrim: the menu over a dimmed shell, as a context menu opens.
  const bool scrim = app.arguments().contains(QStringLiteral("--scrim"));

  Scene scene(liquid);
  const Cost shellAlone = scene.cpuPerFrame();
  scene.addMenu(scrim);
  const std::vector<std::vector<Drawn>> opens = scene.firstFrames(50);
  const int capturesBefore = LiquidGlassLayer::backdropCaptureRenders;
  const int composedBefore = LiquidGlassLayer::liftedBackdropRenders;
  const Cost withMenu = scene.cpuPerFrame();
  const int captures = LiquidGlassLayer::backdropCaptureRenders - capturesBefore;
  const int composed = LiquidGlassLayer::liftedBackdropRenders - composedBefore;

  // The first frame after the press: the open command, a fresh snapshot, and the render.
  std::vector<double> firsts;
  for (int run = 0; run < 9; ++run) {
    const double t = 100 + run * kCycle;
    scene.menu->setTime(t);
    scene.menu->menuCommand([](HalcyMenuMotion& m, double now) { m.close(now); });
    scene.menu->setTime(t + 1);
    scene.window.grabWindow();
    QElapsedTimer timer;
    timer.start();
    scene.menu->menuCommand([](HalcyMenuMotion& m, double now) { m.open(now); });
    scene.menu->setTime(t + 1 + kFrame);
    scene.window.grabWindow();
    firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(firsts.begin(), firsts.end());
  const double first = firsts[firsts.size() / 2];

  // A source whose face is its own look: the first three frames of the open draw its live copy,
  // read the copy's picture back and blur it. The slowest of them, per run.
  std::vector<double> lookFrames;
  for (int run = 0; run < 9; ++run) {
    const double t = 200 + run * kCycle;
    Look look(scene.window.contentItem());
    look.setPosition({416, 12});
    look.setSize({44, 44});
    look.setOpacity(0);
    scene.menu->setTime(t);
    scene.menu->menuCommand([](HalcyMenuMotion& m, double now) { m.close(now); });
    scene.menu->setTime(t + 1);
    scene.menu->setLook(&look);
    scene.window.grabWindow();
    scene.menu->menuCommand([](HalcyMenuMotion& m, double now) { m.open(now); });
    double slowest = 0;
    for (int f = 1; f <= 3; ++f) {
      QElapsedTimer timer;
      timer.start();
      scene.menu->setTime(t + 1 + f * kFrame);
      QCoreApplication::processEvents();
      scene.window.grabWindow();
      slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    lookFrames.push_back(slowest);
    scene.menu->setLook(nullptr);
  }
  std::sort(lookFrames.begin(), lookFrames.end());
  const double lookFrame = lookFrames[lookFrames.size() / 2];

  std::printf(
      "menu over the %sshell (%s, %s glass, 480x800, %d frames)\n", scrim ? "dimmed " : "",
      qEnvironmentVariable("QT_QUICK_BACKEND") == "software" ? "software scene graph" : "RHI",
      liquid ? "liquid" : "flat", kFrames);
  std::printf(
      "  cpu per frame, ui thread     shell %6.2f ms   shell + menu %6.2f ms   ratio %.2fx\n",
      shellAlone.ui, withMenu.ui, withMenu.ui / shellAlone.ui);
  std::printf(
      "  cpu per frame, all threads  shell %6.2f ms   shell + menu %6.2f ms   ratio %.2fx\n",
      shellAlone.all, withMenu.all, withMenu.all / shellAlone.all);
  if (liquid) {
    std::printf("  captures of the shell under the menu  %d in %d frames\n", captures,
                kFrames + 30);
    std::printf("  backdrops composed with what lies beneath  %d in %d frames\n", composed,
                kFrames + 30);
  }
  std::printf("  first frame after the press  %6.2f ms (frame interval %.2f ms)  %s\n", first,
              kFrame * 1e3, first <= kFrame * 1e3 ? "within" : "OVER");
  std::printf("  slowest of the first three frames with a look  %6.2f ms  %s\n", lookFrame,
              lookFrame <= kFrame * 1e3 ? "within" : "OVER");
  std::printf(
      "  first three frames of an open, drawn by the render loop (frame interval %.2f ms)\n",
      kFrame * 1e3);
  const auto row = [](const char* label, const std::vector<Drawn>& frames) {
    std::printf("    %-22s", label);
    for (const Drawn& d : frames) std::printf("  ui %6.2f swap %6.2f", d.ui, d.swap);
    std::printf("\n");
  };
  row("first open", opens.front());
  std::vector<Drawn> medians, slowest;
  int over = 0;
  for (int f = 0; f < kFirstFrames; ++f) {
    std::vector<double> ui, swap;
    for (std::size_t run = 1; run < opens.size(); ++run) {
      ui.push_back(opens[run][f].ui);
      swap.push_back(opens[run][f].swap);
    }
    std::sort(ui.begin(), ui.end());
    std::sort(swap.begin(), swap.end());
    medians.push_back({ui[ui.size() / 2], swap[swap.size() / 2]});
    slowest.push_back({ui.back(), swap.back()});
  }
  for (const auto& frames : opens) {
    for (const Drawn& d : frames) over += d.swap > kFrame * 1e3;
  }
  std::vector<double> restSwaps;
  int restOver = 0;
  for (const Drawn& d : scene.rest) {
    restSwaps.push_back(d.swap);
    restOver += d.swap > kFrame * 1e3;
  }
  std::sort(restSwaps.begin(), restSwaps.end());
  std::printf("    %-22s  swap %6.2f (median: the loop's own wait and the shell), slowest %.2f\n",
              "menu at rest", restSwaps[restSwaps.size() / 2], restSwaps.back());
  row("later opens, medians", medians);
  row("later opens, slowest", slowest);
  // The same loop with nothing but the shell changing: what the machine's load alone costs.
  std::printf("    frames over the interval  %d of %d (menu at rest: %d of %zu)\n", over,
              kOpens * kFirstFrames, restOver, scene.rest.size());
  if (qEnvironmentVariableIsSet("MENU_FRAMES_ALL")) {
    for (const auto& frames : opens) row("open", frames);
  }
  return 0;
}
