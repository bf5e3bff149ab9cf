// The profile pages (the profile root, About, Blocked with 50 and with 500 people, the
// open-source licences, the question where tracks open) against bare Qt equivalents showing the same texts, in one process on the software
// scene graph: time from building the page to the first frame that shows its content.

#include "core/app/asset_licenses.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

namespace {

constexpr int runs = 7;

// The app's frame around one profile page: language, dark theme, content area, app frame.
QByteArray framed(const QByteArray& page) {
  return QByteArrayLiteral(R"(
import QtQuick
import Lyrette.Core
import Lyrette.Profile
LocaleScope {
    property var people: []
    AppThemeScope {
        anchors.fill: parent
        themeMode: 2
        ContentAreaScope {
            anchors.fill: parent
            areaWidth: width
            desktop: true
            AppFrame {
                anchors.fill: parent
)") + page + QByteArrayLiteral(R"(
            }
        }
    }
}
)");
}

// The same texts with nothing around them: a column, or a list view of people.
const QByteArray bareColumnQml = R"(
import QtQuick
Rectangle {
    property var texts: []
    color: "#1c1b1f"
    Column {
        x: 16; y: 16; width: parent.width - 32; spacing: 24
        Repeater {
            model: texts
            Text { required property string modelData; width: parent.width; text: modelData; textFormat: Text.PlainText; elide: Text.ElideRight; color: "white"; font.pixelSize: 15 }
        }
    }
}
)";

const QByteArray bareListQml = R"(
import QtQuick
Rectangle {
    property var texts: []
    color: "#1c1b1f"
    ListView {
        anchors.fill: parent; anchors.margins: 16
        model: texts
        delegate: Item {
            required property string modelData
            width: ListView.view.width; height: 56
            Rectangle { x: 0; y: 12; width: 32; height: 32; radius: 16; color: "#49454f" }
            Text { x: 44; y: 18; width: parent.width - 140; text: modelData; textFormat: Text.PlainText; elide: Text.ElideRight; color: "white"; font.pixelSize: 15 }
            Rectangle { x: parent.width - 88; y: 10; width: 88; height: 36; radius: 18; color: "transparent"; border.color: "#938f99"
                Text { anchors.centerIn: parent; text: "Unblock"; color: "white"; font.pixelSize: 14 } }
        }
    }
}
)";

QQuickItem* named(QQuickItem* item, const QString& prefix) {
  if (item->objectName().startsWith(prefix) && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = named(child, prefix)) return found;
  return nullptr;
}

// Every visible text of the page, in tree order: what the bare equivalent shows.
void textsOf(QQuickItem* item, QStringList& texts) {
  if (!item->isVisible()) return;
  if (QByteArray(item->metaObject()->className()).startsWith("QQuickText")) {
    const QString text = item->property("text").toString();
    if (!text.isEmpty()) texts << text;
  }
  for (QQuickItem* child : item->childItems()) textsOf(child, texts);
}

class Harness {
 public:
  Harness() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.resize(480, 800);
    window.show();
  }

  // The median time from building the view to the first frame in which shown() holds; the
  // texts of the last run's view.
  double firstFrame(const QByteArray& qml, const QVariantMap& properties,
                    const std::function<bool(QQuickItem*)>& shown, QStringList* texts = nullptr) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      QElapsedTimer timer;
      timer.start();
      QQmlComponent component(&engine);
      component.setData(qml, QUrl(QStringLiteral("qrc:/bench.qml")));
      std::unique_ptr<QObject> root(component.createWithInitialProperties(properties));
      if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
      }
      auto* item = qobject_cast<QQuickItem*>(root.get());
      item->setParentItem(window.contentItem());
      item->setSize(window.size());
      window.grabWindow();
      while (!shown(item)) {
        QCoreApplication::processEvents();
        window.grabWindow();
      }
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
      if (texts && run == runs - 1) {
        texts->clear();
        textsOf(item, *texts);
      }
      item->setParentItem(nullptr);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }

  QQmlEngine engine;
  QQuickWindow window;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  lyrette::registerAssetLicenses();
  Harness harness;

  // The people a Blocked page lists, and the titles their rows show.
  const auto blocked = [](int count) {
    std::pair<QVariantList, QStringList> list;
    for (int i = 0; i < count; ++i) {
      const QString name = i % 4 == 0 ? QString() : QStringLiteral("Person %1").arg(i);
      const QString username = QStringLiteral("user_%1").arg(i);
      list.first << QVariantMap{
          {"id", QStringLiteral("u%1").arg(i)}, {"username", username}, {"name", name}};
      list.second << (name.isEmpty() ? username : name);
    }
    return list;
  };

  struct Page {
    const char* name;
    QByteArray page;
    QString shownWhen;  // an objectName prefix of the content, once drawn
    int people;         // the Blocked page's list; 0 for the other pages
  };
  const QByteArray blockedPage =
      R"(SettingsDetailPage { anchors.fill: parent; title: "Blocked people"; bodyView: Component { BlockedContent { Component.onCompleted: showSample(people) } } })";
  const Page pages[] = {
      {"profile root", "ProfileRoot { anchors.fill: parent }", "profileRoot", 0},
      {"about", R"(SettingsDetailPage { anchors.fill: parent; title: "About"; content: "AboutContent" })",
       "aboutLicenses", 0},
      {"blocked (50)", blockedPage, "blocked-u0", 50},
      {"blocked (500)", blockedPage, "blocked-u0", 500},
      {"licences",
       R"(SettingsDetailPage { anchors.fill: parent; title: "Open source licenses"; hasBack: true; content: "LicensesContent" })",
       "license-", 0},
      {"platform ask",
       R"(PlatformPickerCard { width: 400; Component.onCompleted: showSample([{ id: "SPOTIFY", name: "Spotify", logoUrl: "" }, { id: "APPLE_MUSIC", name: "Apple Music", logoUrl: "" }, { id: "YOUTUBE_MUSIC", name: "YouTube Music", logoUrl: "" }, { id: "DEEZER", name: "Deezer", logoUrl: "" }, { id: "TIDAL", name: "Tidal", logoUrl: "" }]) })",
       "platformTile_", 0},
  };

  std::printf("profile pages, first frame with content (software scene graph, 480x800, median of %d)\n",
              runs);
  for (const Page& page : pages) {
    const auto shown = [&](QQuickItem* root) { return named(root, page.shownWhen) != nullptr; };
    QStringList texts;
    const auto [people, titles] = blocked(page.people);
    const double real = harness.firstFrame(framed(page.page), {{"people", people}}, shown, &texts);
    // The Blocked page's bare rows are its people; the others show the page's own texts.
    const QStringList bareTexts = page.people > 0 ? titles : texts;
    const double bare = harness.firstFrame(page.people > 0 ? bareListQml : bareColumnQml,
                                           {{"texts", bareTexts}},
                                           [](QQuickItem*) { return true; });
    std::printf("  %-14s page %8.2f ms   bare %8.2f ms   ratio %5.2fx   (%lld texts)\n", page.name,
                real, bare, real / bare, static_cast<long long>(bareTexts.size()));
  }
  return 0;
}
