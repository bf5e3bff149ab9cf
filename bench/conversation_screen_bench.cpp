// The conversation screen over a thread of 2,000 letters (given whole to its state, as the
// conversation scope would hold it): the time from creating the screen, placed at a letter in
// the middle of the thread as a remembered place is restored, to the first frame showing that
// letter; and CPU per frame while its reversed feed scrolls, against a bare reversed ListView
// whose delegates draw the same thread letters. The ratio of the two scrolls is printed at the
// end.

#include "bench/list_scroll.h"
#include "bench/sample_tracks.h"
#include "core/widgets/feed/feed_geometry.h"
#include "features/mail/conversation/data/conversation_item_list_model.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"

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
#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)

using namespace lyrette;

namespace {

constexpr int letterCount = 2000;
constexpr int placedAt = 1000;

// Newest first, a few letters a day, every third one sent, notes and reactions here and there.
QList<ConversationItem> thread() {
  QList<ConversationItem> out;
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 0; i < letterCount; ++i) {
    const Track track = lyrette::bench::nightDrive(i);
    ConversationItem letter;
    letter.id = QStringLiteral("c%1").arg(i);
    letter.direction = i % 3 == 0 ? ConversationDirection::sent : ConversationDirection::received;
    letter.media = track;
    letter.seq = letterCount - i;
    letter.timestamp = now.addSecs(-3600L * 7 * i);
    if (i % 4 == 1) letter.note = QStringLiteral("For the long drive home, turn it up.");
    if (i % 5 == 2) letter.reaction = Reaction::good;
    out.append(letter);
  }
  return out;
}

Correspondent maya() {
  Correspondent row;
  row.id = QStringLiteral("maya");
  row.name = QStringLiteral("Maya");
  row.username = QStringLiteral("maya");
  return row;
}

const char* frameScene = R"(
import QtQuick
import Lyrette.Core
LocaleScope { AppThemeScope { anchors.fill: parent; themeMode: 2
  AppFrame { anchors.fill: parent
    Item { objectName: "host"; anchors.fill: parent } } } }
)";

const char* screenView = R"(
import QtQuick
import Lyrette.Mail
ConversationScreen { anchors.fill: parent; visiting: false }
)";

const char* bareList = R"(
import QtQuick
import Lyrette.Core
import Lyrette.Mail
LocaleScope { AppThemeScope { anchors.fill: parent; themeMode: 2
  ListView { objectName: "list"; anchors.fill: parent; anchors.leftMargin: 16
    anchors.rightMargin: 16; model: letters; reuseItems: true
    verticalLayoutDirection: ListView.BottomToTop
    delegate: Item { id: row; required property bool sent; required property var mediaName
      required property var artistName; required property var note; required property var reaction
      width: ListView.view.width; height: letter.implicitHeight
      ThreadLetter { id: letter; width: row.width; height: implicitHeight; sent: row.sent
        tinted: row.sent; mediaName: row.mediaName || ""; artistName: row.artistName || ""
        note: row.note || ""; reaction: row.reaction || ""; reactionLabel: row.reaction ? "Good" : ""
        time: "09:12" } } } } }
)";

void expose(QQuickWindow& window) {
  window.resize(480, 800);
  lyrette::bench::exposeWindow(window);
}

struct ScreenScene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* feed = nullptr;
  double firstFrameMs = 0;
  bool placeShown = false;

  ScreenScene() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(frameScene, QUrl(QStringLiteral("qrc:/bench.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    root->setSize({480, 800});
    expose(window);
    QQuickItem* host = root->findChild<QQuickItem*>("host");
    const QList<ConversationItem> letters = thread();

    QElapsedTimer first;
    first.start();
    QQmlComponent view(&engine);
    view.setData(screenView, QUrl(QStringLiteral("qrc:/view.qml")));
    auto* page = qobject_cast<QQuickItem*>(view.beginCreate(engine.rootContext()));
    if (!page) qFatal("%s", qPrintable(view.errorString()));
    page->setProperty("correspondent", QVariant::fromValue(maya()));
    page->setParentItem(host);
    page->setSize({480, 800});
    view.completeCreate();
    auto* state = page->findChild<ConversationScreenState*>("conversationScreenState");
    if (!state) qFatal("no screen state");
    // The thread the scope already holds and the remembered place, both before the first frame.
    state->showSample(ConversationState{.stateType = StateType::success, .items = letters},
                      std::nullopt);
    // The remembered place's placement: the letter's point 120 px in at the band's centre.
    state->feed()->place(FeedPlacement(placedAt, 0, 120.0));
    QCoreApplication::processEvents();
    window.grabWindow();
    firstFrameMs = double(first.nsecsElapsed()) / 1e6;
    // The geometry of that frame is published once it ends.
    QCoreApplication::processEvents();
    const auto centre = state->feed()->geometry().centerBand();
    placeShown = centre && centre->seq == letters.at(placedAt).seq;
    feed = page->findChild<QQuickItem*>("conversationFeed");
    if (!feed) qFatal("no feed");
  }

  void frame() { lyrette::bench::scrollFeedFrame(window, feed); }
};

struct BareScene {
  QQmlEngine engine;
  ConversationItemListModel letters;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* list = nullptr;

  BareScene() {
    letters.setItems(thread());
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("letters"), &letters);
    QQmlComponent component(&engine);
    component.setData(bareList, QUrl(QStringLiteral("qrc:/bare.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    root->setSize({480, 800});
    expose(window);
    list = root->findChild<QQuickItem*>("list");
    window.grabWindow();
  }

  void frame() { lyrette::bench::scrollListFrame(window, list); }
};

double screenMs = 0;
double bareMs = 0;

void BM_ConversationFirstFrameAtPlace(benchmark::State& state) {
  for (auto _ : state) {
    ScreenScene scene;
    if (!scene.placeShown) state.SkipWithError("the first frame does not show the place");
    state.SetIterationTime(scene.firstFrameMs / 1e3);
    state.counters["first frame ms"] = scene.firstFrameMs;
  }
}
BENCHMARK(BM_ConversationFirstFrameAtPlace)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ConversationScreenScroll(benchmark::State& state) {
  ScreenScene scene;
  lyrette::bench::measureFrames(state, scene, screenMs);
}
BENCHMARK(BM_ConversationScreenScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BareReversedListScroll(benchmark::State& state) {
  BareScene scene;
  lyrette::bench::measureFrames(state, scene, bareMs);
}
BENCHMARK(BM_BareReversedListScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (screenMs > 0 && bareMs > 0)
    std::printf("conversation screen / bare reversed list, CPU per frame: %.3f ms / %.3f ms = %.2fx\n",
                screenMs, bareMs, screenMs / bareMs);
  return 0;
}
