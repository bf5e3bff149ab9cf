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

#include <cmath>
#include <memory>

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

struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* lens = nullptr;
  LiquidGlassLayer* sheetLayer = nullptr;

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
    if (auto* sheet = root->findChild<LiquidGlass*>(QStringLiteral("sheet"))) {
      sheet->setFrame(frameOf(28, QColor(244, 244, 248, 60)));
      root->findChild<LiquidGlass*>(QStringLiteral("bar"))
          ->setFrame(frameOf(31, QColor(32, 32, 36, 120)));
      static_cast<LiquidGlass*>(lens)->setFrame(frameOf(27, QColor(255, 255, 255, 40)));
    }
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

void run(benchmark::State& state, const QByteArray& qml) {
  Scene scene(qml);
  int n = 0;
  for (int i = 0; i < 5; ++i) scene.frame(++n);
  const int encodes = scene.sheetLayer ? scene.sheetLayer->encodeCount() : 0;
  const int polishes = scene.sheetLayer ? scene.sheetLayer->polishCount() : 0;
  for (auto _ : state) scene.frame(++n);
  if (scene.sheetLayer) {
    state.counters["sheetEncodesPerFrame"] =
        static_cast<double>(scene.sheetLayer->encodeCount() - encodes) /
        static_cast<double>(state.iterations());
    state.counters["sheetPolishesPerFrame"] =
        static_cast<double>(scene.sheetLayer->polishCount() - polishes) /
        static_cast<double>(state.iterations());
    state.counters["glassActive"] = scene.sheetLayer->glassActive() ? 1 : 0;
  }
}

void BM_LensDragFlatGlass(benchmark::State& state) {
  run(state, kFlat);
}
void BM_LensDragLiquidGlass(benchmark::State& state) {
  run(state, kLiquid);
}
BENCHMARK(BM_LensDragFlatGlass)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LensDragLiquidGlass)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

#include "halcy_main.cpp"
