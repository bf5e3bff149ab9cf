// CPU per frame while a list of 2,000 music cards scrolls, against a bare ListView whose
// delegates are a Rectangle, an Image and four Texts showing the same content, in one run.
// Each frame moves the list by 37 px, then renders it (software scene graph, read back).
// The ratio of the two is printed at the end.

#include "bench/list_scroll.h"
#include "core/widgets/music/music_card_data.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;

namespace {

constexpr int letterCount = 2000;

// Letters of every kind and state: tracks and albums, ready, pending and failed, notes on some.
class Letters : public QAbstractListModel {
 public:
  enum Role { letter = Qt::UserRole, title, subtitle, sender, note, art };

  Letters() {
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < letterCount; ++i) {
      MusicCardData data;
      const auto status = static_cast<MediaStatus>(i % 3);
      if (i % 2 == 0) {
        Track track;
        track.id = QStringLiteral("t%1").arg(i);
        track.status = status;
        if (status == MediaStatus::ready) {
          track.name = QStringLiteral("Night Drive %1").arg(i);
          track.artistName = QStringLiteral("Chromatics");
          track.durationSeconds = 200 + i % 90;
        }
        data.media = track;
      } else {
        Album album;
        album.id = QStringLiteral("a%1").arg(i);
        album.status = status;
        if (status == MediaStatus::ready) {
          album.name = QStringLiteral("Kill for Love %1").arg(i);
          album.artistName = QStringLiteral("Chromatics");
          album.trackCount = 10 + i % 7;
          album.releaseDate = QDate(2012, 3, 26);
        }
        data.media = album;
      }
      data.sender = {.id = QStringLiteral("u%1").arg(i % 9),
                     .name = QStringLiteral("Friend %1").arg(i % 9)};
      data.sentAt = now.addSecs(-60L * i);
      if (i % 3 == 1)
        data.note = QStringLiteral("This one is for the long drive home, turn it up.");
      data.notPlayed = i % 4 == 0;
      _cards.push_back(data);
    }
  }

  int rowCount(const QModelIndex& = {}) const override { return letterCount; }

  QVariant data(const QModelIndex& index, int role) const override {
    const MusicCardData& data = _cards.at(index.row());
    const MediaCore& core = data.media.core();
    switch (role) {
      case letter:
        return QVariant::fromValue(data);
      case title:
        return core.name.value_or(QStringLiteral("Finding the track..."));
      case subtitle:
        return core.artistName.value_or(QStringLiteral("Loading details..."));
      case sender:
        return data.sender.name.value_or(QString()) + QStringLiteral(", 3 min ago");
      case note:
        return data.note.value_or(QString());
      case art:
        return core.artworkUrl.value_or(QString());
      default:
        return {};
    }
  }

  QHash<int, QByteArray> roleNames() const override {
    return {{letter, "letter"}, {title, "title"}, {subtitle, "subtitle"},
            {sender, "sender"}, {note, "note"},   {art, "art"}};
  }

 private:
  std::vector<MusicCardData> _cards;
};

const char* cardsList = R"(
import QtQuick
import Lyrette.Core
LocaleScope { AppThemeScope { anchors.fill: parent; themeMode: 2
  ListView { objectName: "list"; anchors.fill: parent; model: letters; reuseItems: true
    delegate: MusicFeedItem { required property var letter; width: ListView.view.width
      card: letter; footer: null } } } }
)";

const char* bareList = R"(
import QtQuick
ListView { objectName: "list"; anchors.fill: parent; model: letters; reuseItems: true
  delegate: Rectangle { required property string title; required property string subtitle
    required property string sender; required property string note; required property string art
    width: ListView.view.width; height: 200; color: "#131316"
    Text { x: 0; y: 16; text: sender; color: "#c4c6d0"; font.pixelSize: 12 }
    Image { x: 0; y: 56; width: 80; height: 80; source: art }
    Text { x: 96; y: 56; width: parent.width - 96; text: title; color: "#e3e2e6";
      font.pixelSize: 24; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
    Text { x: 96; y: 96; text: subtitle; color: "#c4c6d0"; font.pixelSize: 14 }
    Text { x: 16; y: 148; width: parent.width - 16; text: note; color: "#e3e2e6";
      font.pixelSize: 14; wrapMode: Text.Wrap } } }
)";

struct ListScene {
  QQmlEngine engine;
  Letters letters;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* list = nullptr;

  explicit ListScene(const char* source) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("letters"), &letters);
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/bench.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    window.resize(480, 800);
    root->setSize({480, 800});
    lyrette::bench::exposeWindow(window);
    list = root->objectName() == QLatin1String("list") ? root.get()
                                                       : root->findChild<QQuickItem*>("list");
    window.grabWindow();
  }

  void frame() { lyrette::bench::scrollListFrame(window, list); }
};

double cardsMs = 0;
double bareMs = 0;

void scroll(benchmark::State& state, const char* source, double& perFrame) {
  ListScene scene(source);
  lyrette::bench::measureFrames(state, scene, perFrame);
}

void BM_MusicCardsScroll(benchmark::State& state) {
  scroll(state, cardsList, cardsMs);
}
BENCHMARK(BM_MusicCardsScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BareListScroll(benchmark::State& state) {
  scroll(state, bareList, bareMs);
}
BENCHMARK(BM_BareListScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (cardsMs > 0 && bareMs > 0) {
    std::printf("music cards / bare list, CPU per frame: %.3f ms / %.3f ms = %.2fx\n", cardsMs,
                bareMs, cardsMs / bareMs);
  }
  return 0;
}
