#include "core/startup/app_host.h"

#include "core/app/window/window_chrome_host.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/images/slot_image.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/liquid_tier/pipeline_cache.h"
#include "halcy/semantics/accessible_faces.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <stdexcept>

// The frame's QML imports the design system (with its liquid glass planes) and the keyboard
// metrics: every program that shows views through the host gets their static modules.
Q_IMPORT_QML_PLUGIN(HalcyPlugin)
Q_IMPORT_QML_PLUGIN(Halcy_LiquidPlugin)
Q_IMPORT_QML_PLUGIN(KeyboardMetricsPlugin)

namespace lyrette {

QStringList staticQmlModules() {
  QStringList modules;
  for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
    // A QML module's plugin names its modules at the top of its metadata.
    const QJsonArray uris = plugin.metaData().value(QLatin1String("uri")).toArray();
    for (const QJsonValue& uri : uris) modules << uri.toString();
  }
  return modules;
}

namespace {
// The loader thread hands each module's first import to the GUI thread (its plugin's engine
// set-up runs there), so while that thread makes the window the loader would stand still.
// Imported here first, every module is set up, and the files then load without waiting.
void importStaticModules(QQmlEngine& engine) {
  QByteArray source = "import QtQuick\n";
  for (const QString& module : staticQmlModules()) source += "import " + module.toUtf8() + '\n';
  source += "QtObject {}\n";
  QQmlComponent imports(&engine);
  imports.setData(source, QUrl(QStringLiteral("qrc:/lyrette-imports.qml")));
  if (imports.isError()) {
    logWarning(QStringLiteral("[AppHost] Modules not imported ahead: ") + imports.errorString());
  }
}
}  // namespace

AppHost::AppHost(const QList<QUrl>& prepared) : _engine(std::make_unique<QQmlEngine>()) {
  // Static QML modules live in resources under their URI path.
  _engine->addImportPath(QStringLiteral("qrc:/"));
  // Every remote picture of the app goes through the one image loader.
  installImageLoader(*_engine);
  // Before the window: making it loads the graphics driver, which the loader thread overlaps.
  if (!prepared.isEmpty()) importStaticModules(*_engine);
  prepare(prepared);
  // Items answer screen readers at their own class, before Qt would search its plugins for it.
  halcy::halcyAnswerItemsAtTheirClass();
  // The GPU programs the last run compiled, read as the window's graphics start.
  halcy::halcyKeepPipelineCache();
  _window = std::make_unique<QQuickWindow>();
  _window->setTitle(QStringLiteral("Lyrette"));
  _window->resize(1024, 720);
  _window->setColor(QColor(0x0A, 0x0A, 0x0A));
  _chromeHost = new WindowChromeHost(*_window);
  // Glass turns liquid where the theme asks for it and the window's scene graph can draw it.
  halcy::halcyInstallLiquidTier(_window.get());
}

AppHost::~AppHost() {
  QCoreApplication* application = QCoreApplication::instance();
  const QObjectList before = application ? application->children() : QObjectList();
  delete _root.data();
  _window.reset();
  // The window's graphics have written their compiled programs by now.
  halcy::halcyStorePipelineCache();
  _prepared.clear();
  _engine.reset();
  if (!application) return;
  // The tree's teardown leaves delegate items with the application as their parent, and others
  // waiting for a deferred delete. Left to the application's own end they would go after the
  // text machinery, and a row laying out on its way would end the process. They go now.
  QList<QPointer<QQuickItem>> strays;
  for (QObject* child : application->children()) {
    auto* item = qobject_cast<QQuickItem*>(child);
    if (item && !before.contains(child)) strays.append(item);
  }
  for (const QPointer<QQuickItem>& item : strays) delete item.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void followSize(QQuickItem& item, QQuickItem& of) {
  item.setSize(of.size());
  QObject::connect(&of, &QQuickItem::widthChanged, &item,
                   [item = &item, of = &of] { item->setWidth(of->width()); });
  QObject::connect(&of, &QQuickItem::heightChanged, &item,
                   [item = &item, of = &of] { item->setHeight(of->height()); });
}

std::unique_ptr<QQuickItem> AppHost::create(const QByteArray& qml, const QVariantMap& properties) {
  return std::unique_ptr<QQuickItem>(_create(qml, properties, nullptr));
}

QQuickItem* AppHost::createIn(QQuickItem& parent, const QByteArray& qml,
                              const QVariantMap& properties) {
  return _create(qml, properties, &parent);
}

QQuickItem* AppHost::_create(const QByteArray& qml, const QVariantMap& properties,
                             QQuickItem* parent) {
  QQmlComponent component(_engine.get());
  component.setData(qml, QUrl(QStringLiteral("qrc:/lyrette-host.qml")));
  if (!component.isReady()) {
    throw std::runtime_error(("Cannot create view: " + component.errorString()).toStdString());
  }
  QObject* object = component.beginCreate(_engine->rootContext());
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item) {
    component.setInitialProperties(item, properties);
    if (parent) {
      item->setParentItem(parent);
      item->setParent(parent);
      followSize(*item, *parent);
    }
  }
  component.completeCreate();
  if (!item) {
    delete object;
    throw std::runtime_error(("Cannot create view: " + component.errorString()).toStdString());
  }
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  return item;
}

void AppHost::prepare(const QList<QUrl>& files) {
  for (const QUrl& file : files) {
    const bool known = std::any_of(_prepared.begin(), _prepared.end(),
                                   [&file](const auto& each) { return each->url() == file; });
    if (known) continue;
    _prepared.push_back(
        std::make_unique<QQmlComponent>(_engine.get(), file, QQmlComponent::Asynchronous));
  }
}

void AppHost::mount(std::unique_ptr<QQuickItem> item) {
  QQuickItem* previous = _root;
  QQuickItem* content = _window->contentItem();
  _root = item.release();
  _root->setParentItem(content);
  _root->setParent(content);
  followSize(*_root, *content);
  _root->forceActiveFocus();
  if (previous) {
    // Later: the previous root may be the caller (a retry button) still on the stack.
    previous->setParentItem(nullptr);
    previous->setVisible(false);
    previous->deleteLater();
  }
}

void AppHost::show() {
  _window->show();
  _window->requestActivate();
}

}  // namespace lyrette
