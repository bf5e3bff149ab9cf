// The shell screen under a liquid glass theme while the floating bar's lens slides from tab to
// tab, frame by frame at 60 Hz, against the same shell under a flat glass theme. CPU of the
// whole process, so that the render thread and llvmpipe's workers count. With --analytic the
// liquid side's layers draw from their rows on every frame (the path of moving glass) instead of
// from a matte once they rest.

#include "bench/window_scene.h"
#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/liquid_tier_install.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kFrames = 600;  // ten seconds; a new tab every half second
constexpr int kSwitchEvery = 30;

double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QByteArray shellQml(const char* glass) {
  return QByteArray(R"(
import QtQuick
import Halcy
import Lyrette.Shell
HalcyTheme {
    glass: HalcyTheme.)") +
         glass + R"(
    ShellScreen { anchors.fill: parent }
}
)";
}

struct Scene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> shell;
  QQuickItem* tabBar = nullptr;
  // Renders of the backdrop captures over the measured frames: none means that what lies under
  // the glass stayed the same.
  int backdropRenders = 0;

  explicit Scene(const char* glass) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.resize(480, 800);
    halcy::halcyInstallLiquidTier(&window);
    window.show();
    QQmlComponent component(&engine);
    component.setData(shellQml(glass), QUrl(QStringLiteral("qrc:/bench.qml")));
    shell.reset(component.create());
    if (!shell) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::exit(1);
    }
    auto* item = qobject_cast<QQuickItem*>(shell.get());
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    tabBar = item->findChild<QQuickItem*>(QStringLiteral("tabBar"));
    if (!tabBar) {
      std::fprintf(stderr, "no tab bar in the shell\n");
      std::exit(1);
    }
    // Liquid glass loads after the window's first frame.
    for (int i = 0; i < 200 && !halcy::halcyLiquidCapability().isResolved(); ++i) frame(i);
  }

  int liquidHosts() const {
    int liquid = 0;
    for (auto* host : tabBar->findChildren<halcy::HalcyGlassHost*>())
      liquid += host->liquidView() != nullptr;
    return liquid;
  }

  // Every glass layer in the window, by the visual tree (the tier makes them in C++).
  std::vector<halcy::LiquidGlassLayer*> layers() const {
    std::vector<halcy::LiquidGlassLayer*> found;
    std::vector<QQuickItem*> pending{window.contentItem()};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (auto* layer = qobject_cast<halcy::LiquidGlassLayer*>(item)) found.push_back(layer);
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
    return found;
  }

  // Layers whose last frame was drawn from rows, and all layers.
  std::pair<int, int> layersFromRows() const {
    int fromRows = 0, all = 0;
    for (auto* layer : layers()) {
      const auto drawn = layer->renderedFrame().frame;
      fromRows += drawn && drawn->analytic;
      ++all;
    }
    return {fromRows, all};
  }

  void frame(int i) {
    if (i % kSwitchEvery == 0) tabBar->setProperty("selectedIndex", (i / kSwitchEvery) % 3);
    QCoreApplication::processEvents();
    window.grabWindow();
  }

  double cpuPerFrame(bool analytic) {
    for (int i = 0; i < 60; ++i) {
      frame(i);
      if (!analytic) continue;
      for (auto* layer : layers())
        layer->setEncodingPath(halcy::LiquidGlassLayer::EncodingPath::analytic);
    }
    const double start = processCpuMs();
    const int captures = halcy::LiquidGlassLayer::backdropCaptureRenders;
    for (int i = 60; i < 60 + kFrames; ++i) frame(i);
    backdropRenders = halcy::LiquidGlassLayer::backdropCaptureRenders - captures;
    return (processCpuMs() - start) / kFrames;
  }
};

}  // namespace

// Liquid glass needs a GPU scene graph: run it under the gpu wrapper (it says so when it did
// not load).
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const bool analytic = argc > 1 && std::strcmp(argv[1], "--analytic") == 0;

  double flat = 0, liquid = 0;
  int liquidViews = 0;
  std::pair<int, int> layers;
  int backdropRenders = 0;
  {
    Scene scene("Liquid");
    liquid = scene.cpuPerFrame(analytic);
    liquidViews = scene.liquidHosts();
    layers = scene.layersFromRows();
    backdropRenders = scene.backdropRenders;
  }
  {
    Scene scene("Flat");
    flat = scene.cpuPerFrame(false);
  }
  const halcy::LiquidCapability& capability = halcy::halcyLiquidCapability();
  std::printf(
      "shell switching tabs (480x800, %d frames, liquid glass %s, %d liquid hosts on the bar%s)\n",
      kFrames, capability.value() ? "loaded" : "unavailable", liquidViews,
      analytic ? ", drawn from rows" : "");
  if (!capability.value()) {
    std::printf("  liquid glass did not load: %s\n",
                qPrintable(capability.failureReason().value_or(QStringLiteral("no answer"))));
  }
  std::printf("  glass layers drawn from rows at the end: %d of %d\n", layers.first, layers.second);
  std::printf("  backdrop captures rendered over those frames: %d\n", backdropRenders);
  std::printf("  cpu per frame    flat %6.2f ms   liquid %6.2f ms   ratio %.2fx\n", flat, liquid,
              liquid / flat);
  return 0;
}
