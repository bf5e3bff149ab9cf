// The cold start that the app's is measured against: a Qt Quick window with one text, in a
// program that links Qt Quick only. Prints "frame" on its first frame and leaves at once.

#include "bench/cold_start_probe.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QQuickWindow window;
  window.resize(1100, 760);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nText { text: \"Lyrette\"; anchors.centerIn: parent }\n", {});
  std::unique_ptr<QObject> text(component.create());
  auto* item = qobject_cast<QQuickItem*>(text.get());
  if (!item) return 1;
  item->setParentItem(window.contentItem());
  exitOnNextFrame(window);
  window.show();
  return application.exec();
}
