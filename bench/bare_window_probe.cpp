// The starts that the app's are measured against, in a program that links Qt Quick only: a Qt
// Quick window with one text, which prints "frame" on its first frame and leaves at once; with
// "--list", a window of the app's size showing a ListView of text rows, which prints
// "frame <CPU ms>" after its first frame showing the rows; with "--popup", the same rows opening a
// plain Qt Quick popup on a right click, clicked ten times as app_context_menu_bench clicks the
// app's (bench/context_menu_clicks.h).

#include "bench/cold_start_probe.h"
#include "bench/context_menu_clicks.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

const char* const kText = "import QtQuick\nText { text: \"Lyrette\"; anchors.centerIn: parent }\n";
// A ListView of 1000 text rows; `own` goes into the list, `inRow` into each row.
QByteArray rowList(const QByteArray& own = {}, const QByteArray& inRow = {}) {
  return "ListView {\n" + own +
         "  model: 1000\n"
         "  delegate: Text {\n"
         "    objectName: \"row\"\n"
         "    width: ListView.view.width; height: 64; leftPadding: 16\n"
         "    verticalAlignment: Text.AlignVCenter\n"
         "    text: \"Friend \" + index + \"\\nSent you a track\"\n" +
         inRow +
         "  }\n"
         "}\n";
}

// The rows with a right click opening a plain popup where it was made.
QByteArray popupRows() {
  return "import QtQuick\n"
         "import QtQuick.Controls.Basic\n"
         "Item {\n" +
         rowList("  anchors.fill: parent\n",
                 "    MouseArea {\n"
                 "      anchors.fill: parent; acceptedButtons: Qt.RightButton\n"
                 "      onPressed: (mouse) => { const p = mapToItem(null, mouse.x, mouse.y);\n"
                 "                              menu.x = p.x; menu.y = p.y; menu.open() }\n"
                 "    }\n") +
         "  Popup {\n"
         "    id: menu; objectName: \"popup\"; width: 250; height: 176; padding: 0\n"
         "    background: Rectangle { color: \"#f2f2f2\"; radius: 14 }\n"
         "    Column { Repeater { model: [\"Reply\", \"Pin\", \"Copy link\", \"Report\"]\n"
         "      Text { text: modelData; height: 44; leftPadding: 16\n"
         "             verticalAlignment: Text.AlignVCenter } } }\n"
         "  }\n"
         "}\n";
}

bool isRow(const QQuickItem& row) {
  return row.objectName() == QLatin1String("row") && !row.property("text").toString().isEmpty();
}

QElapsedTimer sinceStart;

// Once the rows show and the window has rested as the app's probe lets it, ten menus.
void clickMenus(QQuickWindow& window, QObject* popup, const bench::RowsWatch& rows) {
  if (!bench::runUntil([&] { return rows.ms() >= 0; }, 30000)) _exit(1);
  bench::runFor(2000);
  const auto open = [popup] { return popup->property("visible").toBool(); };
  bench::MenuClicks clicks;
  clicks.row = [] { return QPointF(200, 96); };
  clicks.shownAtSync = [popup] {
    return popup->property("opened").toBool() || popup->property("visible").toBool();
  };
  clicks.open = open;
  // Its shortcut for Escape wants an active window, which a display without a window manager
  // does not give; how it closes is not timed.
  clicks.close = [popup] { QMetaObject::invokeMethod(popup, "close"); };
  QCoreApplication::exit(bench::clickTenMenus(window, clicks, rows.ms()));
}

}  // namespace

int main(int argc, char** argv) {
  sinceStart.start();
  const bool popup = argc > 1 && std::strcmp(argv[1], "--popup") == 0;
  const bool list = popup || (argc > 1 && std::strcmp(argv[1], "--list") == 0);
  QGuiApplication application(argc, argv);
  QQuickWindow window;
  window.resize(list ? 1024 : 1100, list ? 720 : 760);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(popup  ? popupRows()
                    : list ? "import QtQuick\n" + rowList()
                           : QByteArray(kText),
                    {});
  std::unique_ptr<QObject> view(component.create());
  auto* item = qobject_cast<QQuickItem*>(view.get());
  if (!item) return 1;
  item->setParentItem(window.contentItem());
  if (popup) {
    item->setSize(window.size());
    QObject* menu = view->findChild<QObject*>(QStringLiteral("popup"));
    if (!menu) return 1;
    static bench::RowsWatch rows(
        window, [&window] { return shownRows(window, isRow, 3) >= 3; }, sinceStart);
    QTimer::singleShot(0, [&window, menu] { clickMenus(window, menu, rows); });
  } else if (list) {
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
