// CPU per frame of the vibe picker's ink while a mouse drags the blob back and forth across all six
// stops at 60 frames a second (the bar lies, the blob is lifted and carried, the marbled ink is
// stirred), against a plain rounded rectangle dragged by the same mouse in the same window; and how
// many frames the window renders while the picker rests.

#include "bench/list_scroll.h"
#include "core/widgets/vibe_picker/vibe_ink_axis.h"
#include "halcy/motion/frame_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace lyrette;

namespace {

struct PickerScene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  VibeInkAxis* bar = nullptr;
  QQuickItem* plain = nullptr;

  PickerScene() {
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nItem { width: 700; height: 160\n"
        " Rectangle { objectName: \"plain\"; x: 20; y: 100; width: 92; height: 40; radius: 20;"
        " color: \"#FDCE3F\"\n"
        "  MouseArea { anchors.fill: parent; drag.target: parent; drag.axis: Drag.XAxis;"
        " drag.threshold: 0 } } }",
        QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    plain = root->findChild<QQuickItem*>("plain");
    root->setParentItem(window.contentItem());
    bar = new VibeInkAxis(root.get());
    bar->setPosition({20, 20});
    bar->setSize({600, 48});
    bar->setOutlineColor(Qt::gray);
    window.setColor(Qt::white);
    window.resize(700, 160);
    lyrette::bench::exposeWindow(window);
    window.grabWindow();
  }

  void mouse(QEvent::Type type, QPointF at) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(&window, &event);
  }

  // Frames come at a display's pace: the ink's motion keeps a time window of samples, so
  // frames run back to back would measure a machine no display drives. The wait costs no CPU.
  static void pace() { QThread::usleep(16'000); }

  // The finger's x on frame n: back and forth between the first and last stop centres.
  static double sweep(int n, double from, double to) {
    return from + (to - from) * (0.5 - 0.5 * std::cos(n * 0.05));
  }

  const char* backend() const {
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
               ? "software scene graph"
               : "OpenGL";
  }
};

void BM_VibePickerDrag(benchmark::State& state) {
  PickerScene scene;
  const double y = 44;
  scene.mouse(QEvent::MouseButtonPress, {70, y});
  int n = 0;
  for (auto _ : state) {
    scene.mouse(QEvent::MouseMove, {PickerScene::sweep(++n, 70, 570), y});
    halcy::HalcyFrameDriver::of(&scene.window)->pulse();
    benchmark::DoNotOptimize(scene.window.grabWindow());
    PickerScene::pace();
  }
  scene.mouse(QEvent::MouseButtonRelease, {70, y});
  state.counters["paints"] = scene.bar->paints();
  state.SetLabel(std::string("ink dragged, per frame incl. render (") + scene.backend() + ")");
}
BENCHMARK(BM_VibePickerDrag)->Iterations(300);

void BM_PlainRectangleDrag(benchmark::State& state) {
  PickerScene scene;
  const double y = 120;
  scene.mouse(QEvent::MouseButtonPress, {66, y});
  int n = 0;
  for (auto _ : state) {
    scene.mouse(QEvent::MouseMove, {PickerScene::sweep(++n, 66, 566), y});
    halcy::HalcyFrameDriver::of(&scene.window)->pulse();
    benchmark::DoNotOptimize(scene.window.grabWindow());
    PickerScene::pace();
  }
  scene.mouse(QEvent::MouseButtonRelease, {66, y});
  state.SetLabel(std::string("plain rectangle dragged, per frame incl. render (") +
                 scene.backend() + ")");
}
BENCHMARK(BM_PlainRectangleDrag)->Iterations(300);

// After a choice has landed: the frames the window renders in half a second of idle.
void BM_VibePickerAtRest(benchmark::State& state) {
  PickerScene scene;
  scene.mouse(QEvent::MouseButtonPress, {370, 44});
  scene.mouse(QEvent::MouseButtonRelease, {370, 44});
  scene.bar->setValue(QStringLiteral("joy"));
  QElapsedTimer settling;
  settling.start();
  while (scene.bar->animating() && settling.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // The frame that drew the landing may still be on its way.
  QElapsedTimer trailing;
  trailing.start();
  while (trailing.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  int frames = 0;
  QObject::connect(
      &scene.window, &QQuickWindow::beforeSynchronizing, &scene.window, [&frames] { ++frames; },
      Qt::DirectConnection);
  for (auto _ : state) {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  state.counters["frames at rest"] = frames;
  state.counters["ticking"] = scene.bar->animating() ? 1 : 0;
  state.SetLabel(std::string("idle half seconds (") + scene.backend() + ")");
}
BENCHMARK(BM_VibePickerAtRest)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

// Offscreen on the software scene graph, unless the gpu wrapper has set an RHI backend. (The
// design system's benchmark main is compiled into its own batch, so it can't be shared here.)
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
  }
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
