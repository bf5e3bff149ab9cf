// The first context menu of a run against the tenth: from open() to the first frame that shows
// the menu, ours (a context-menu region lifting a view over a page, in a window set up as the
// app sets up its own) and a bare Qt Quick popup of a plain rectangle. Each side runs as fresh
// processes taking turns, each turn a first start with cold caches and a second start with the
// caches the first left; the medians of the turns are printed.

#include "bench/context_menu_clicks.h"
#include "bench/probe_process.h"
#include "bench/window_scene.h"
#include "halcy/context_menu/context_menu_region.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/liquid_tier/pipeline_cache.h"
#include "halcy/menu_layer/menu_layer_view.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace halcy;
using bench::FirstFrameWatch;
using bench::runFor;
using bench::runUntil;

namespace {

constexpr int kMenus = 10;
// A user opens the first menu a while after the first frame: the window idles this long first.
constexpr int kIdleMs = 2000;

// A page of stripes under the app's overlay, a region lifting a card with two rows.
struct Ours {
  QQuickWindow window;
  HalcyOverlay* overlay = nullptr;
  HalcyContextMenuRegion* region = nullptr;

  explicit Ours(bool liquid) {
    window.resize(480, 640);
    window.setColor(Qt::white);
    halcyInstallLiquidTier(&window);
    auto* scope = new HalcyGlassScope(window.contentItem());
    scope->setSize(window.size());
    scope->setPainter(
        GlassBuiltInPainter().copyWith(liquid ? HalcyGlassTier::liquid : HalcyGlassTier::flat));
    auto* plane = new GlassPlane(scope);
    plane->setSize(window.size());
    overlay = new HalcyOverlay(plane);
    overlay->setSize(window.size());
    auto* under = new QQuickItem(overlay);
    under->setSize(window.size());
    plane->setBackdrop(under);
    auto* flights = new HalcyScope(under);
    flights->setSize(window.size());
    for (int x = 0; x < 480; x += 16) {
      auto* stripe = new QQuickRectangle(flights);
      stripe->setColor((x / 16) % 2 ? QColor(236, 236, 250) : QColor(250, 236, 236));
      stripe->setPosition({double(x), 0});
      stripe->setSize({16, 640});
    }
    region = new HalcyContextMenuRegion;
    region->setParent(flights);
    region->setParentItem(flights);
    region->setPosition({40, 60});
    region->setSize({160, 48});
    auto* face = new QQuickRectangle(region->contentItem());
    face->setColor(QColor(30, 140, 60));
    face->setSize({160, 48});
    region->setEntriesBuilder([]() -> HalcyMenuEntryList {
      HalcyMenuEntries items;
      for (const QString& title : {QStringLiteral("Reply"), QStringLiteral("Pin"),
                                   QStringLiteral("Copy link"), QStringLiteral("Report")}) {
        items.push_back(std::make_shared<HalcyMenuItem>(title, std::nullopt, QString(),
                                                        HalcyMenuIconVisibility::automatic, true,
                                                        false, false, HalcyMenuState::off, [] {}));
      }
      return std::make_shared<const HalcyMenuEntries>(HalcyMenuEntries{
          std::make_shared<HalcyMenuSection>(std::move(items), QStringLiteral("Ada"))});
    });
  }
  HalcyMenuLayerView* menu() const { return overlay->findChild<HalcyMenuLayerView*>(); }
  void open() { region->open(); }
  void close() {
    region->close();
    runUntil([this] { return !menu() && !region->flight(); });
  }
};

const QByteArray bareQml = R"(
import QtQuick
import QtQuick.Controls.Basic
Item {
  anchors.fill: parent
  Repeater { model: 30
    Rectangle { x: index * 16; width: 16; height: 640
                color: index % 2 ? "#ececfa" : "#faecec" } }
  Popup { objectName: "popup"; x: 40; y: 120; width: 250; height: 176; padding: 0
    background: Rectangle { color: "#f2f2f2"; radius: 14 } }
}
)";

struct Bare {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> page;
  QObject* popup = nullptr;

  Bare() {
    window.resize(480, 640);
    window.setColor(Qt::white);
    page = benchFillWindow(engine, window, bareQml);
    popup = page->findChild<QObject*>(QStringLiteral("popup"));
  }
  bool shown() const {
    return popup->property("opened").toBool() || popup->property("visible").toBool();
  }
  void open() { QMetaObject::invokeMethod(popup, "open"); }
  void close() {
    QMetaObject::invokeMethod(popup, "close");
    runUntil([this] { return !popup->property("visible").toBool(); });
  }
};

// One process: the first and the tenth menu's first frame, in milliseconds.
template <typename Side>
int child(Side& side) {
  side.window.show();
  runUntil([&] { return side.window.isExposed(); });
  runFor(kIdleMs);
  std::vector<double> firsts;
  for (int i = 0; i < kMenus; ++i) {
    side.watch->arm();
    side.open();
    firsts.push_back(side.watch->wait());
    runFor(700);
    side.close();
    runFor(300);
  }
  if (qEnvironmentVariableIsSet("FIRST_MENU_ALL")) {
    for (double ms : firsts) std::fprintf(stderr, "%.2f ", ms);
    std::fprintf(stderr, "\n");
  }
  std::printf("%.2f %.2f\n", firsts.front(), firsts.back());
  return 0;
}

template <typename Base>
struct Watched : Base {
  std::unique_ptr<FirstFrameWatch> watch;
  template <typename... Args>
  explicit Watched(Args... args) : Base(args...) {
    watch = std::make_unique<FirstFrameWatch>(this->window, [this] { return this->shownNow(); });
  }
};

struct OursSide : Ours {
  using Ours::Ours;
  bool shownNow() const { return menu() != nullptr; }
};
struct BareSide : Bare {
  bool shownNow() const { return shown(); }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  const bool liquid = arguments.contains(QStringLiteral("--liquid"));
  if (arguments.contains(QStringLiteral("--child"))) {
    if (arguments.contains(QStringLiteral("bare"))) {
      Watched<BareSide> side;
      return child(side);
    }
    // As the app does, before its window, and once it is gone.
    halcyKeepPipelineCache();
    int status = 0;
    {
      Watched<OursSide> side(liquid);
      status = child(side);
    }
    halcyStorePipelineCache();
    return status;
  }
  const int turns = turnsFrom(arguments, 5);
  // Per side and start (0 fresh, 1 second): the first and the tenth of each turn.
  struct Figures {
    std::vector<double> first, tenth;
  };
  Figures ours[2], bare[2];
  for (int turn = 0; turn < turns; ++turn) {
    for (const QString& side : {QStringLiteral("ours"), QStringLiteral("bare")}) {
      // Cold caches, as a first run finds them: the driver's and Qt's program caches live there.
      // The second start finds what the first left.
      QTemporaryDir cache;
      for (int start = 0; start < 2; ++start) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArguments{QStringLiteral("--child"), side};
        if (liquid) childArguments << QStringLiteral("--liquid");
        process.start(QCoreApplication::applicationFilePath(), childArguments);
        if (!process.waitForFinished(120'000)) {
          std::fprintf(stderr, "a %s turn did not finish\n", qPrintable(side));
          process.kill();
          return 1;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 2) return 1;
        std::printf("  turn %d %-4s %-6s first %7.2f ms   tenth %6.2f ms\n", turn + 1,
                    qPrintable(side), start ? "second" : "fresh", fields[0].toDouble(),
                    fields[1].toDouble());
        Figures& figures = (side == QStringLiteral("ours") ? ours : bare)[start];
        figures.first.push_back(fields[0].toDouble());
        figures.tenth.push_back(fields[1].toDouble());
      }
    }
  }
  std::printf("first context menu, open() to its first frame (%s glass, %d turns, medians)\n",
              liquid ? "liquid" : "flat", turns);
  for (int start = 0; start < 2; ++start) {
    const char* name = start ? "second start, caches kept" : "fresh, cold caches";
    std::printf("  ours  %-26s first %7.2f ms   tenth %6.2f ms\n", name,
                upperMedian(ours[start].first), upperMedian(ours[start].tenth));
    std::printf("  bare  %-26s first %7.2f ms   tenth %6.2f ms\n", name,
                upperMedian(bare[start].first), upperMedian(bare[start].tenth));
  }
  return 0;
}
