#include "app/gallery/gallery.h"

#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>
#include <stdexcept>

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
import Lyrette.Core
LocaleScope {
    id: scope
    required property Component view
    required property int mode
    required property int densityIndex
    AppThemeScope {
        anchors.fill: parent
        themeMode: scope.mode
        density: scope.densityIndex
        Rectangle { anchors.fill: parent; color: AppThemeContext.colors.surface }
        AppFrame {
            anchors.fill: parent
            density: scope.densityIndex
            Loader { objectName: "sample"; anchors.fill: parent; sourceComponent: scope.view }
        }
    }
}
)");

}  // namespace

QStringList renderGallery(QQmlEngine& engine, const QString& outDir) {
  QDir().mkpath(outDir);
  const auto list = create(engine, QByteArrayLiteral("import Lyrette.Gallery\nGalleryViews {}\n"));
  QQmlListReference views(list.get(), "views");
  QStringList written;
  QQuickWindow window;
  window.resize(width, height);
  window.show();
  for (qsizetype i = 0; i < views.count(); ++i) {
    auto* view = qobject_cast<QQmlComponent*>(views.at(i));
    const std::pair<int, const char*> modes[] = {{2, "dark"}, {1, "light"}};
    const std::pair<int, const char*> densities[] = {{0, "comfortable"}, {1, "compact"}};
    for (const auto& [mode, modeName] : modes) {
      for (const auto& [density, densityName] : densities) {
        auto frame = create(engine, frameQml,
                            {{QStringLiteral("view"), QVariant::fromValue(view)},
                             {QStringLiteral("mode"), mode},
                             {QStringLiteral("densityIndex"), density}});
        auto* item = qobject_cast<QQuickItem*>(frame.get());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(width, height));
        auto* sample = item->findChild<QQuickItem*>(QStringLiteral("sample"));
        QQuickItem* root =
            sample && !sample->childItems().isEmpty() ? sample->childItems().first() : nullptr;
        if (!root || root->objectName().isEmpty()) {
          throw std::runtime_error(
              "Gallery: every view's root needs the view's name as its objectName");
        }
        const QString file = QDir(outDir).filePath(
            QStringLiteral("%1-%2-%3.png").arg(root->objectName(), modeName, densityName));
        // Entrances and drawn marks settle within 500 ms.
        QEventLoop settle;
        QTimer::singleShot(settleMs, &settle, &QEventLoop::quit);
        settle.exec();
        const QImage image = window.grabWindow();
        if (image.isNull() || !image.save(file))
          throw std::runtime_error(("Gallery: cannot write " + file).toStdString());
        written << file;
        item->setParentItem(nullptr);
      }
    }
  }
  return written;
}

}  // namespace lyrette
