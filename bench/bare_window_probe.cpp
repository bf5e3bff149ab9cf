// The starts that the app's are measured against, in a program that links Qt Quick only: a Qt
// Quick window with one text, which prints "frame" on its first frame and leaves at once; with
// "--list", a window of the app's size showing a ListView of text rows, which prints
// "frame <CPU ms>" after its first frame showing the rows.

#include "bench/cold_start_probe.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <cstring>
#include <memory>

namespace {

const char* const kText = "import QtQuick\nText { text: \"Lyrette\"; anchors.centerIn: parent }\n";
const char* const kList =
    "import QtQuick\n"
    "ListView {\n"
    "  model: 1000\n"
    "  delegate: Text {\n"
    "    objectName: \"row\"\n"
    "    width: ListView.view.width; height: 64; leftPadding: 16\n"
    "    verticalAlignment: Text.AlignVCenter\n"
    "    text: \"Friend \" + index + \"\\nSent you a track\"\n"
    "  }\n"
    "}\n";

}  // namespace

int main(int argc, char** argv) {
  const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
  QGuiApplication application(argc, argv);
  QQuickWindow window;
  window.resize(list ? 1024 : 1100, list ? 720 : 760);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(list ? kList : kText, {});
  std::unique_ptr<QObject> view(component.create());
  auto* item = qobject_cast<QQuickItem*>(view.get());
  if (!item) return 1;
  item->setParentItem(window.contentItem());
  if (list) {
    item->setSize(window.size());
    exitOnFrameShowingRows(
        window,
        [](const QQuickItem& row) {
          return row.objectName() == QLatin1String("row") &&
                 !row.property("text").toString().isEmpty();
        },
        3);
  } else {
    exitOnNextFrame(window);
  }
  window.show();
  return application.exec();
}
