// The profile pages (the profile root, About, Blocked with 50 and with 500 people, the
// open-source licences, the question where tracks open) against bare Qt equivalents showing the
// same texts, in one process on the software scene graph, the two taking turns: time from
// making the page in place in the app's frame, as a navigator does, to the end of the first
// frame that shows its content.

#include "core/app/asset_licenses.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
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

// The app's frame around the profile pages, built once as the app's is: language, dark theme,
// content area, app frame, and the host a navigator makes its pages in.
const QByteArray frameQml = R"(
import QtQuick
import Lyrette.Core
LocaleScope {
    AppThemeScope {
        anchors.fill: parent
        themeMode: 2
        ContentAreaScope {
            anchors.fill: parent
            areaWidth: width
            desktop: true
            AppFrame {
                anchors.fill: parent
                Item {
                    objectName: "pageHost"
                    anchors.fill: parent
                }
            }
        }
    }
}
)";

// One profile page, as its route's view makes it.
QByteArray pageQml(const QByteArray& page) {
  return QByteArrayLiteral("import QtQuick\nimport Lyrette.Core\nimport Lyrette.Profile\n") + page;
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
  // A settings row paints its title, value and subtitle itself, unless views stand in for them.
  if (item->inherits("lyrette::TileRowItem")) {
    const auto add = [&](const char* view, const char* text, bool shown = true) {
      const QString value = item->property(text).toString();
      if (shown && !item->property(view).value<QObject*>() && !value.isEmpty()) texts << value;
    };
    add("titleView", "title");
    add("titleView", "valueText", item->property("hasValue").toBool());
    add("subtitleView", "subtitle");
    // The trailing text shows beside a trailing view too.
    if (!item->property("trailingText").toString().isEmpty())
      texts << item->property("trailingText").toString();
  }
  // The painted heading and buttons show one text each.
  for (const char* painted : {"lyrette::SettingsHeadingItem", "lyrette::TextButtonItem"}) {
    const char* property = item->inherits("lyrette::TextButtonItem") ? "label" : "text";
    if (item->inherits(painted) && !item->property(property).toString().isEmpty())
      texts << item->property(property).toString();
  }
  for (QQuickItem* child : item->childItems()) textsOf(child, texts);
}

// One window for each side, so neither draws the other's items; a view is made in place in its
// host, as a navigator makes a page: begun, placed at the host's size, then completed.
class Harness {
 public:
  Harness() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    for (QQuickWindow* window : {&appWindow, &bareWindow}) {
      window->resize(480, 800);
      window->show();
      window->contentItem()->setSize(window->size());
    }
    QQmlComponent component(&engine);
    component.setData(frameQml, QUrl(QStringLiteral("qrc:/frame.qml")));
    frame.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!frame) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::exit(1);
    }
    frame->setParentItem(appWindow.contentItem());
    frame->setSize(appWindow.size());
    pageHost = frame->findChild<QQuickItem*>(QStringLiteral("pageHost"));
    // The frame is on screen before any page opens in it.
    appWindow.grabWindow();
    bareWindow.grabWindow();
  }

  static std::unique_ptr<QQmlComponent> compiled(QQmlEngine& engine, const QByteArray& qml) {
    auto component = std::make_unique<QQmlComponent>(&engine);
    component->setData(qml, QUrl(QStringLiteral("qrc:/bench.qml")));
    if (!component->isReady()) {
      std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
      std::exit(1);
    }
    return component;
  }

  // What a page is handed once made, before its first frame: the Blocked page's people, as its
  // controller hands them (from C++, not through a script value).
  std::function<void(QQuickItem*)> made;

  // The view made in place in its host and drawn until shown() holds.
  std::unique_ptr<QQuickItem> shownIn(QQmlComponent& component, QQuickItem* host,
                                      const QVariantMap& properties,
                                      const std::function<bool(QQuickItem*)>& shown) {
    QQuickWindow* window = host->window();
    std::unique_ptr<QQuickItem> item(
        qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    for (auto it = properties.begin(); it != properties.end(); ++it)
      QQmlProperty(item.get(), it.key()).write(it.value());
    item->setParentItem(host);
    item->setSize(host->size());
    component.completeCreate();
    if (made && host == pageHost) made(item.get());
    window->grabWindow();
    while (!shown(item.get())) {
      QCoreApplication::processEvents();
      window->grabWindow();
    }
    return item;
  }

  // Milliseconds from making the view to the end of the first frame in which shown() holds;
  // the view's visible texts when asked for.
  using Shown = std::unique_ptr<QQuickItem> (Harness::*)(QQmlComponent&, QQuickItem*,
                                                         const QVariantMap&,
                                                         const std::function<bool(QQuickItem*)>&);
  double turn(Shown side, QQmlComponent& component, QQuickItem* host, const QVariantMap& properties,
              const std::function<bool(QQuickItem*)>& shown, QStringList* texts = nullptr) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QQuickItem> item = (this->*side)(component, host, properties, shown);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (texts) {
      texts->clear();
      textsOf(item.get(), *texts);
    }
    item->setParentItem(nullptr);
    item.reset();
    // The page's deferred deletions go before the next turn starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return elapsed;
  }

  // One name for each side, so that a profile tells them apart: under callgrind,
  // --zero-before='*ShownIn*' --dump-after='*Harness::shownIn(*' makes each turn a profile of its
  // own, named by the side it holds (a function's zero and dump cannot both be its own).
  [[gnu::noinline, gnu::optimize("no-optimize-sibling-calls")]] std::unique_ptr<QQuickItem>
  pageShownIn(QQmlComponent& component, QQuickItem* host, const QVariantMap& properties,
              const std::function<bool(QQuickItem*)>& shown) {
    return shownIn(component, host, properties, shown);
  }
  [[gnu::noinline, gnu::optimize("no-optimize-sibling-calls")]] std::unique_ptr<QQuickItem>
  bareShownIn(QQmlComponent& component, QQuickItem* host, const QVariantMap& properties,
              const std::function<bool(QQuickItem*)>& shown) {
    return shownIn(component, host, properties, shown);
  }

  double pageTurn(QQmlComponent& component, const QVariantMap& properties,
                  const std::function<bool(QQuickItem*)>& shown, QStringList* texts = nullptr) {
    return turn(&Harness::pageShownIn, component, pageHost, properties, shown, texts);
  }
  double bareTurn(QQmlComponent& component, const QVariantMap& properties) {
    return turn(&Harness::bareShownIn, component, bareWindow.contentItem(), properties,
                [](QQuickItem*) { return true; });
  }

  QQmlEngine engine;
  QQuickWindow appWindow;
  QQuickWindow bareWindow;
  std::unique_ptr<QQuickItem> frame;
  QQuickItem* pageHost = nullptr;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

// Usage: profile_pages_bench [page name, or a part of it] [turns, 7 by default]
int main(int argc, char** argv) {
  qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The app's faces, as it starts with them: an icon is one glyph, not its name in a fallback face.
  lyrette::useBundledFonts();
  lyrette::registerAssetLicenses();
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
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
      R"(SettingsDetailPage { anchors.fill: parent; title: "Blocked people"; content: "BlockedContent" })";
  const Page pages[] = {
      {"profile root", "ProfileRoot { anchors.fill: parent }", "profileRoot", 0},
      {"about",
       R"(SettingsDetailPage { anchors.fill: parent; title: "About"; content: "AboutContent" })",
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

  std::printf(
      "profile pages, first frame with content, made in place in the app's frame (software scene "
      "graph, 480x800, median of %d turns, the page and its bare equivalent taking turns)\n",
      runs);
  for (const Page& page : pages) {
    if (!only.isEmpty() && !QString::fromLatin1(page.name).contains(only)) continue;
    const auto shown = [&](QQuickItem* root) { return named(root, page.shownWhen) != nullptr; };
    const auto [people, titles] = blocked(page.people);
    harness.made = nullptr;
    if (page.people > 0) {
      harness.made = [people = people](QQuickItem* root) {
        QObject* scope = root->findChild<QObject*>(QStringLiteral("blockedContent"));
        if (!scope ||
            !QMetaObject::invokeMethod(scope, "showSample", Q_ARG(QVariantList, people))) {
          std::fprintf(stderr, "no Blocked page to hand its people to\n");
          std::exit(1);
        }
      };
    }
    const QVariantMap pageProperties;
    auto pageComponent = Harness::compiled(harness.engine, pageQml(page.page));
    // A first, uncounted turn loads the page's types and tells its texts.
    QStringList texts;
    harness.pageTurn(*pageComponent, pageProperties, shown, &texts);
    // The Blocked page's bare rows are its people; the others show the page's own texts.
    const QStringList bareTexts = page.people > 0 ? titles : texts;
    auto bareComponent =
        Harness::compiled(harness.engine, page.people > 0 ? bareListQml : bareColumnQml);
    const QVariantMap bareProperties{{"texts", bareTexts}};
    harness.bareTurn(*bareComponent, bareProperties);
    std::vector<double> real, bare;
    for (int run = 0; run < runs; ++run) {
      real.push_back(harness.pageTurn(*pageComponent, pageProperties, shown));
      bare.push_back(harness.bareTurn(*bareComponent, bareProperties));
    }
    std::printf("  %-14s page %8.2f ms   bare %8.2f ms   ratio %5.2fx   (%lld texts)\n", page.name,
                median(real), median(bare), median(real) / median(bare),
                static_cast<long long>(bareTexts.size()));
  }
  return 0;
}
