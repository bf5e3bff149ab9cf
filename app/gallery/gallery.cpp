#include "app/gallery/gallery.h"

#include "halcy/glass/glass_tier.h"
#include "halcy/liquid_tier/liquid_tier_install.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <atomic>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

// The feature modules whose views the gallery shows.
Q_IMPORT_QML_PLUGIN(Lyrette_AuthPlugin)

namespace lyrette {

namespace {

constexpr int width = 480;
constexpr int height = 360;
constexpr int settleMs = 500;

std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml,
                                const QVariantMap& properties = {}) {
  QQmlComponent component(&engine);
  component.setData(qml, QUrl(QStringLiteral("qrc:/gallery-host.qml")));
  std::unique_ptr<QObject> object(
      component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
  if (!object) throw std::runtime_error(("Gallery: " + component.errorString()).toStdString());
  return object;
}

// A frame of the app around one view: the language, the theme of that mode and density.
const QByteArray frameQml = QByteArrayLiteral(R"(
import QtQuick
import Halcy.Liquid
import Lyrette.Core
LocaleScope {
    id: scope
    required property Component view
    required property int mode
    required property int densityIndex
    required property int glass
    AppThemeScope {
        anchors.fill: parent
        themeMode: scope.mode
        density: scope.densityIndex
        Rectangle { id: ground; anchors.fill: parent; color: AppThemeContext.colors.surface }
        AppFrame {
            anchors.fill: parent
            density: scope.densityIndex
            glass: scope.glass
            // Liquid glass refracts the page's ground, as it would the page in the app.
            GlassPlane {
                anchors.fill: parent
                backdrop: scope.glass !== 0 ? ground : null
                Loader { objectName: "sample"; anchors.fill: parent; sourceComponent: scope.view }
            }
        }
    }
}
)");

void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Only the active window shows its focused item as focused: a view that holds the focus is
// drawn with its window active, after its focus marks have settled.
void showFocused(QQuickWindow& window) {
  window.requestActivate();
  QElapsedTimer waited;
  waited.start();
  while (QGuiApplication::focusWindow() != &window && waited.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QQuickItem* focused = window.activeFocusItem();
  if (focused && focused != window.contentItem()) wait(settleMs / 2);
}

}  // namespace

namespace {

// glass: the app's control style (0 flat, 1 liquid); only: the views to render (all if empty).
// A view's four appearances are shown at once, each in a window of its own, so that they settle
// together.
QStringList render(QQmlEngine& engine, const QString& outDir, int glass, const QStringList& only) {
  QDir().mkpath(outDir);
  const auto list = create(engine, QByteArrayLiteral("import Lyrette.Gallery\nGalleryViews {}\n"));
  QList<QQmlComponent*> views;
  QQmlListReference parts(list.get(), "parts");
  for (qsizetype p = 0; p < parts.count(); ++p) {
    QQmlListReference part(parts.at(p), "views");
    for (qsizetype i = 0; i < part.count(); ++i)
      views.append(qobject_cast<QQmlComponent*>(part.at(i)));
  }
  struct Appearance {
    int mode;
    const char* modeName;
    int density;
    const char* densityName;
  };
  static constexpr Appearance appearances[] = {{2, "dark", 0, "comfortable"},
                                               {2, "dark", 1, "compact"},
                                               {1, "light", 0, "comfortable"},
                                               {1, "light", 1, "compact"}};
  // When one OpenGL context maps a buffer, Mesa's llvmpipe reads every other context's pending
  // drawing without a lock: windows drawing at once on their own threads crashed it now and then.
  // The gallery's windows draw in turn on this thread (the loop is chosen with the first window).
  qputenv("QSG_RENDER_LOOP", "basic");
  std::atomic<bool> drawnElsewhere = false;
  std::vector<std::unique_ptr<QQuickWindow>> windows;
  for (size_t i = 0; i < std::size(appearances); ++i) {
    auto window = std::make_unique<QQuickWindow>();
    QObject::connect(
        window.get(), &QQuickWindow::beforeRendering, window.get(),
        [&drawnElsewhere, gui = QThread::currentThread()] {
          if (QThread::currentThread() != gui) drawnElsewhere = true;
        },
        Qt::DirectConnection);
    window->resize(width, height);
    if (glass != 0) halcy::halcyInstallLiquidTier(window.get());
    window->show();
    windows.push_back(std::move(window));
  }
  QStringList written;
  for (QQmlComponent* view : views) {
    std::vector<std::unique_ptr<QObject>> frames;
    QString name;
    for (size_t a = 0; a < std::size(appearances); ++a) {
      auto frame = create(engine, frameQml,
                          {{QStringLiteral("view"), QVariant::fromValue(view)},
                           {QStringLiteral("mode"), appearances[a].mode},
                           {QStringLiteral("densityIndex"), appearances[a].density},
                           {QStringLiteral("glass"), glass}});
      auto* item = qobject_cast<QQuickItem*>(frame.get());
      auto* sample = item->findChild<QQuickItem*>(QStringLiteral("sample"));
      QQuickItem* root =
          sample && !sample->childItems().isEmpty() ? sample->childItems().first() : nullptr;
      if (!root || root->objectName().isEmpty()) {
        throw std::runtime_error(
            "Gallery: every view's root needs the view's name as its objectName");
      }
      name = root->objectName();
      if (!only.isEmpty() && !only.contains(name)) break;
      item->setParentItem(windows[a]->contentItem());
      item->setSize(QSizeF(width, height));
      frames.push_back(std::move(frame));
    }
    if (frames.empty()) continue;
    // Entrances and drawn marks settle within 500 ms; liquid glass loads after the first
    // frame of its window.
    wait(settleMs);
    if (drawnElsewhere) {
      throw std::runtime_error(
          "Gallery: its windows drew on a render thread of their own (a window made before the "
          "gallery chose the render loop)");
    }
    if (glass != 0) {
      halcy::LiquidCapability& capability = halcy::halcyLiquidCapability();
      if (!capability.value()) {
        throw std::runtime_error(
            ("Gallery: liquid glass cannot run: " +
             capability.failureReason().value_or(QStringLiteral("it has not loaded")))
                .toStdString());
      }
    }
    for (size_t a = 0; a < frames.size(); ++a) {
      showFocused(*windows[a]);
      const QString file = QDir(outDir).filePath(
          QStringLiteral("%1-%2-%3.png")
              .arg(name, appearances[a].modeName, appearances[a].densityName));
      const QImage image = windows[a]->grabWindow();
      if (image.isNull() || !image.save(file))
        throw std::runtime_error(("Gallery: cannot write " + file).toStdString());
      written << file;
      qobject_cast<QQuickItem*>(frames[a].get())->setParentItem(nullptr);
    }
  }
  // Qt's software scene graph loses the textures of pictures still in the pixmap cache when
  // its last window goes: let the windows free them while they still draw.
  for (const auto& window : windows) {
    window->releaseResources();
    window->grabWindow();
  }
  return written;
}

}  // namespace

QStringList renderGallery(QQmlEngine& engine, const QString& outDir) {
  return render(engine, outDir, 0, {});
}

const QStringList& liquidGalleryViews() {
  static const QStringList views{
      QStringLiteral("HalcyGlassButton"),    QStringLiteral("HalcySegmentedControl"),
      QStringLiteral("HalcyTabBar"),         QStringLiteral("HalcyGlassLayer"),
      QStringLiteral("AppSheetCard"),        QStringLiteral("HalcyMenuLayerView"),
      QStringLiteral("HalcyMenuSourceOpen"), QStringLiteral("HalcyContextMenuOpen"),
      QStringLiteral("ShellTabBar"),         QStringLiteral("ReactionPanel"),
      QStringLiteral("ScrollScaffold")};
  return views;
}

QStringList renderLiquidGallery(QQmlEngine& engine, const QString& outDir) {
  return render(engine, outDir, 1, liquidGalleryViews());
}

}  // namespace lyrette
