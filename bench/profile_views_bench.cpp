// CPU per frame of two profile views while a mouse drags across them, each against a bare Qt
// Quick equivalent in the same window: the digest hour's painted day wave against 24 QML
// rectangles whose heights follow the same pointer, and the avatar crop area (picture, scrim
// and ring) against a plain clipped Image moved by the pointer.

#include "bench/list_scroll.h"
#include "features/profile/screen/avatar_crop_request.h"
#include "features/profile/views/avatar_crop_area.h"
#include "features/profile/views/day_wave.h"

#include <QtQml/qqml.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace lyrette;

namespace {

struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;

  explicit Scene(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("bench scene: %s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    window.setColor(Qt::white);
    window.resize(520, 480);
    lyrette::bench::exposeWindow(window);
    window.grabWindow();
  }
  void mouse(QEvent::Type type, QPointF at) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, window.mapToGlobal(at), Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(&window, &event);
  }
  // One frame: the pointer moves, the window renders.
  void frame(QPointF at) {
    mouse(QEvent::MouseMove, at);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
  }
  static double sweep(int n, double from, double to) {
    return from + (to - from) * (0.5 - 0.5 * std::cos(n * 0.05));
  }
};

void BM_DayWaveDrag(benchmark::State& state) {
  Scene scene("import QtQuick\nItem { width: 520; height: 480 }");
  auto* wave = new DayWave(scene.root.get());
  wave->setHour(0);
  wave->setPosition({20, 20});
  wave->setSize({480, 48});
  scene.mouse(QEvent::MouseButtonPress, {30, 44});
  int n = 0;
  for (auto _ : state) scene.frame({Scene::sweep(++n, 30, 490), 44});
  scene.mouse(QEvent::MouseButtonRelease, {30, 44});
  state.SetLabel("day wave dragged, per frame incl. render");
}
BENCHMARK(BM_DayWaveDrag)->Iterations(300);

void BM_PlainBarsDrag(benchmark::State& state) {
  Scene scene(R"(import QtQuick
Item { width: 520; height: 480
  Item { x: 20; y: 20; width: 480; height: 48
    property real crest: Math.max(0, Math.min(23, area.mouseX / width * 24 - 0.5))
    id: bars
    MouseArea { id: area; anchors.fill: parent }
    Repeater { model: 24
      Rectangle { required property int index
        readonly property real g: Math.abs(index - bars.crest)
        readonly property real len: Math.max((0.22 + 0.78 * (g < 3 ? 0.5 + 0.5 * Math.cos(g * Math.PI / 3) : 0)) * 48, 6)
        x: (index + 0.5) * 20 - 3; y: 24 - len / 2; width: 6; height: len; radius: 3
        color: Math.round(bars.crest) === index ? "black" : "gray" } } } })");
  scene.mouse(QEvent::MouseButtonPress, {30, 44});
  int n = 0;
  for (auto _ : state) scene.frame({Scene::sweep(++n, 30, 490), 44});
  scene.mouse(QEvent::MouseButtonRelease, {30, 44});
  state.SetLabel("24 QML rectangles dragged, per frame incl. render");
}
BENCHMARK(BM_PlainBarsDrag)->Iterations(300);

QImage photo() {
  QImage image(2048, 1365, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
  }
  return image;
}

// Both pictures are moved by the same offsets each frame, as a drag would move them.
void BM_AvatarCropDrag(benchmark::State& state) {
  Scene scene("import QtQuick\nItem { width: 520; height: 480 }");
  AvatarCropRequest request(photo());
  auto* area = new AvatarCropArea(scene.root.get());
  area->setSize({520, 480});
  area->setScrimColor(QColor(0, 0, 0, 150));
  area->setRequest(&request);
  area->beginGesture({260, 240});
  int n = 0;
  for (auto _ : state) {
    area->updateGesture({Scene::sweep(++n, 180, 340), 240}, 1);
    benchmark::DoNotOptimize(scene.window.grabWindow());
  }
  state.counters["offset"] = area->offset().x();  // the picture really moved
  state.SetLabel("crop area moved, per frame incl. render");
}
BENCHMARK(BM_AvatarCropDrag)->Iterations(200);

void BM_PlainImageDrag(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath("photo.png");
  photo().save(file);
  Scene scene(QStringLiteral(R"(import QtQuick
Item { width: 520; height: 480; clip: true
  Image { objectName: "picture"; source: "file://%1"; width: 576; height: 384; y: 48; smooth: true } })")
                  .arg(file)
                  .toUtf8());
  auto* picture = scene.root->findChild<QQuickItem*>("picture");
  int n = 0;
  for (auto _ : state) {
    picture->setX(Scene::sweep(++n, 180, 340) - 260 - 28);
    benchmark::DoNotOptimize(scene.window.grabWindow());
  }
  state.SetLabel("plain clipped Image moved, per frame incl. render");
}
BENCHMARK(BM_PlainImageDrag)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  qmlRegisterType<AvatarCropArea>("BenchProfile", 1, 0, "AvatarCropArea");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
