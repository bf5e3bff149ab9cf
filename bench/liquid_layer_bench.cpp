// CPU per frame of a tab bar and a 600 x 400 sheet under liquid glass while the tab bar's lens
// is dragged, against the same shapes as plain rounded rectangles (flat glass) in the same run.
// The sheet's layer holds still: it must not encode again while the lens moves.

#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid/multi_shader_builder.h"
#include "halcy/liquid/shader_variants.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Halcy_LiquidPlugin)

using namespace halcy;

namespace {

constexpr const char* kBackdrop = R"(
  Rectangle { id: stripes; anchors.fill: parent; color: "white"
    Repeater { model: 90; Rectangle { x: index * 8; width: 4; height: 500; color: "#335" } } }
)";

// The liquid scene: a plane over striped content, the sheet in one layer, the bar and its lens
// in another.
const QByteArray kLiquid = QByteArray(R"(
import QtQuick
import Halcy.Liquid
GlassPlane {
  width: 700; height: 500
  backdrop: stripes
)") + kBackdrop + R"(
  LiquidGlassLayer { objectName: "sheetLayer"; anchors.fill: parent
    LiquidGlass { objectName: "sheet"; x: 50; y: 20; width: 600; height: 400 } }
  LiquidGlassLayer { objectName: "barLayer"; x: 200; y: 420; width: 300; height: 70
    LiquidGlass { objectName: "bar"; x: 13; y: 4; width: 274; height: 62 }
    LiquidGlass { objectName: "lens"; x: 17; y: 8; width: 90; height: 54 } }
})";

const QByteArray kFlat = QByteArray(R"(
import QtQuick
Item {
  width: 700; height: 500
)") + kBackdrop + R"(
  Rectangle { x: 50; y: 20; width: 600; height: 400; radius: 28; color: "#c8f4f4f8" }
  Item { x: 200; y: 420; width: 300; height: 70
    Rectangle { x: 13; y: 4; width: 274; height: 62; radius: 31; color: "#c8202024" }
    Rectangle { objectName: "lens"; x: 17; y: 8; width: 90; height: 54; radius: 27; color: "#28ffffff" } }
})";

LiquidGlassShapeFrame frameOf(double radius, QColor tint) {
  LiquidGlassShapeFrame frame;
  frame.shape = LiquidShape::roundedSuperellipse(radius, radius);
  frame.appearance = LiquidGlassAppearance::regular(HalcyBrightness::light, tint);
  return frame;
}

// Counts what a window does per drag step, alike on both sides: the update requests it
// receives and the frames it polishes and syncs (afterAnimating) or renders.
class FrameCounter : public QObject {
 public:
  int updateRequests = 0;
  int animated = 0;
  std::atomic<int> rendered{0};

  void watch(QQuickWindow& window) {
    window.installEventFilter(this);
    QObject::connect(&window, &QQuickWindow::afterAnimating, this, [this] { ++animated; });
    QObject::connect(
        &window, &QQuickWindow::afterRendering, this, [this] { ++rendered; }, Qt::DirectConnection);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) ++updateRequests;
    return QObject::eventFilter(watched, event);
  }
};

struct Scene {
  // Outlives the window, whose render thread counts into it.
  FrameCounter frames;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* lens = nullptr;
  LiquidGlassLayer* sheetLayer = nullptr;
  LiquidGlassLayer* barLayer = nullptr;

  explicit Scene(const QByteArray& qml) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    window.resize(700, 500);
    root->setParentItem(window.contentItem());
    lens = root->findChild<QQuickItem*>(QStringLiteral("lens"));
    sheetLayer = root->findChild<LiquidGlassLayer*>(QStringLiteral("sheetLayer"));
    barLayer = root->findChild<LiquidGlassLayer*>(QStringLiteral("barLayer"));
    if (auto* sheet = root->findChild<LiquidGlass*>(QStringLiteral("sheet"))) {
      sheet->setFrame(frameOf(28, QColor(244, 244, 248, 60)));
      root->findChild<LiquidGlass*>(QStringLiteral("bar"))
          ->setFrame(frameOf(31, QColor(32, 32, 36, 120)));
      static_cast<LiquidGlass*>(lens)->setFrame(frameOf(27, QColor(255, 255, 255, 40)));
    }
    frames.watch(window);
    window.show();
    // Until the glass shows: programs compiled, renderer made, first frames drawn.
    QElapsedTimer waited;
    waited.start();
    while (sheetLayer && waited.elapsed() < 60000) {
      window.grabWindow();
      QCoreApplication::processEvents();
      const auto frame = sheetLayer->renderedFrame().frame;
      if (frame && frame->state == GlassFrameState::active) break;
    }
  }

  void frame(int n) {
    lens->setX(17 + 90 * (1 + std::sin(n * 0.1)));
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
  }
};

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The sides take turns, so that a machine whose load changes weighs on both alike.
constexpr int kRuns = 15;
constexpr int kFramesPerRun = 40;

struct Side {
  Scene scene;
  int n = 0;
  double cpuMs = 0;
  int frames = 0;

  explicit Side(const QByteArray& qml) : scene(qml) {}
  // What a side still does after its turn (a last frame, the rest encoding) happens outside
  // the other side's turn.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      scene.window.grabWindow();
    }
    QCoreApplication::processEvents();
  }
  int updateRequests = 0;
  int animated = 0;
  int rendered = 0;

  // Returns the turn's CPU per frame.
  double turn() {
    FrameCounter& counter = scene.frames;
    const int requests = counter.updateRequests;
    const int animatedBefore = counter.animated;
    const int renderedBefore = counter.rendered;
    const double start = threadCpuMs();
    for (int i = 0; i < kFramesPerRun; ++i) scene.frame(++n);
    const double spent = threadCpuMs() - start;
    updateRequests += counter.updateRequests - requests;
    animated += counter.animated - animatedBefore;
    rendered += counter.rendered - renderedBefore;
    cpuMs += spent;
    frames += kFramesPerRun;
    settle();
    return spent / kFramesPerRun;
  }
};

// GUI-thread CPU per frame (the thread the benchmark's CPU column counts), flat and liquid.
void BM_LensDragTakingTurns(benchmark::State& state) {
  // A window's update request waits 5 ms by default: whether it lands before a step's grab
  // depended on how long the side's last grab took, so the quicker side made fewer frames.
  // Without the wait every step makes one frame of its own and one grab on both sides.
  qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  Side flat(kFlat);
  Side liquid(kLiquid);
  LiquidGlassLayer* sheet = liquid.scene.sheetLayer;
  LiquidGlassLayer* bar = liquid.scene.barLayer;
  flat.settle();
  liquid.settle();
  int sheetEncodes = 0;
  int sheetPolishes = 0;
  int barEncodes = 0;
  int barMoves = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      const double flatTurn = flat.turn();
      const int encodes = sheet->encodeCount();
      const int polishes = sheet->polishCount();
      const int barEncoded = bar->encodeCount();
      const int barMoved = bar->moveCount();
      ratios.push_back(liquid.turn() / flatTurn);
      // Counted over the turn and its settling: the rest encoding after the drag is the bar's.
      sheetEncodes += sheet->encodeCount() - encodes;
      sheetPolishes += sheet->polishCount() - polishes;
      barEncodes += bar->encodeCount() - barEncoded;
      barMoves += bar->moveCount() - barMoved;
    }
  }
  const double flatMs = flat.cpuMs / flat.frames;
  const double liquidMs = liquid.cpuMs / liquid.frames;
  const auto perFrame = [&](int count) {
    return static_cast<double>(count) / static_cast<double>(liquid.frames);
  };
  state.counters["flatCpuMsPerFrame"] = flatMs;
  state.counters["liquidCpuMsPerFrame"] = liquidMs;
  state.counters["ratio"] = liquidMs / flatMs;
  // Both sides must make the same frames of each drag step.
  const auto perStep = [](int count, const Side& side) {
    return static_cast<double>(count) / static_cast<double>(side.frames);
  };
  state.counters["flatUpdateRequestsPerStep"] = perStep(flat.updateRequests, flat);
  state.counters["liquidUpdateRequestsPerStep"] = perStep(liquid.updateRequests, liquid);
  state.counters["flatSyncsPerStep"] = perStep(flat.animated, flat);
  state.counters["liquidSyncsPerStep"] = perStep(liquid.animated, liquid);
  state.counters["flatRendersPerStep"] = perStep(flat.rendered, flat);
  state.counters["liquidRendersPerStep"] = perStep(liquid.rendered, liquid);
  // Each liquid turn against the flat turn just before it: steadier on a loaded machine.
  std::sort(ratios.begin(), ratios.end());
  state.counters["medianTurnRatio"] = ratios[ratios.size() / 2];
  state.counters["glassActive"] = sheet->glassActive() ? 1 : 0;
  // A still layer neither polishes nor encodes while another moves.
  state.counters["sheetEncodesPerFrame"] = perFrame(sheetEncodes);
  state.counters["sheetPolishesPerFrame"] = perFrame(sheetPolishes);
  // The lens moves apart from the bar: the bar's rows move in place; it encodes once per turn
  // (the first frame after the rest) and once at rest after it.
  state.counters["barEncodesPerFrame"] = perFrame(barEncodes);
  state.counters["barMovesPerFrame"] = perFrame(barMoves);
}
BENCHMARK(BM_LensDragTakingTurns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

#include "halcy_main.cpp"
