#pragma once

// A QML item made from source and filling a window, for benchmarks that measure whole screens.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Exits with the engine's message when the source does not build.
inline std::unique_ptr<QObject> benchFillItem(QQmlEngine& engine, QQuickItem* parent,
                                              const QByteArray& qml) {
  QQmlComponent component(&engine);
  component.setData(qml, QUrl(QStringLiteral("qrc:/bench.qml")));
  std::unique_ptr<QObject> object(component.create());
  auto* item = qobject_cast<QQuickItem*>(object.get());
  if (!item) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    std::exit(1);
  }
  item->setParentItem(parent);
  item->setSize(parent->size());
  return object;
}

// The app's dark theme and frame around an empty item named "host": where a screen bench mounts
// the screen it measures and the bare list it weighs it against. moreImports are the modules to
// load with the frame, before anything is timed.
inline QByteArray benchAppFrameScene(const QByteArray& moreImports = {}) {
  return "import QtQuick\nimport Lyrette.Core\n" + moreImports + R"(
LocaleScope { AppThemeScope { anchors.fill: parent; themeMode: 2
  AppFrame { anchors.fill: parent
    Item { objectName: "host"; anchors.fill: parent } } } }
)";
}

inline std::unique_ptr<QObject> benchFillWindow(QQmlEngine& engine, QQuickWindow& window,
                                                const QByteArray& qml) {
  window.contentItem()->setSize(window.size());
  return benchFillItem(engine, window.contentItem(), qml);
}
