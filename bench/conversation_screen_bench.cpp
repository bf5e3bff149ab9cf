// The conversation screen over a thread of 2,000 letters (given whole to its state, as the
// conversation scope would hold it), against a bare reversed ListView whose delegates draw the
// same thread letters, in the same window and app frame: the time from creating each, placed at
// a letter in the middle of the thread as a remembered place is restored, to the first frame
// showing that letter; and CPU per frame while each scrolls from there towards older letters.
// Both ratios are printed at the end.

#include "bench/list_scroll.h"
#include "bench/sample_tracks.h"
#include "core/app/asset_licenses.h"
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
ListView { anchors.fill: parent; anchors.leftMargin: 16; anchors.rightMargin: 16
  model: letters; reuseItems: true; verticalLayoutDirection: ListView.BottomToTop
  delegate: Item { id: row; required property bool sent; required property var mediaName
    required property var artistName; required property var note; required property var reaction
    width: ListView.view.width; height: letter.implicitHeight
    ThreadLetter { id: letter; width: row.width; height: implicitHeight; sent: row.sent
      tinted: row.sent; mediaName: row.mediaName || ""; artistName: row.artistName || ""
      note: row.note || ""; reaction: row.reaction || ""; reactionLabel: row.reaction ? "Good" : ""
      time: "09:12" } } }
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

// The same window and app frame, a bare reversed ListView in place of the screen, opened with
// the same letter at the middle of the view.
struct BareScene {
  QQmlEngine engine;
  ConversationItemListModel letters;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* list = nullptr;
  double firstFrameMs = 0;
  bool placeShown = false;

  BareScene() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("letters"), &letters);
    QQmlComponent component(&engine);
    component.setData(frameScene, QUrl(QStringLiteral("qrc:/bench.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    root->setSize({480, 800});
    expose(window);
    QQuickItem* host = root->findChild<QQuickItem*>("host");
    const QList<ConversationItem> items = thread();

    QElapsedTimer first;
    first.start();
    letters.setItems(items);
    QQmlComponent view(&engine);
    view.setData(bareList, QUrl(QStringLiteral("qrc:/bare.qml")));
    list = qobject_cast<QQuickItem*>(view.beginCreate(engine.rootContext()));
    if (!list) qFatal("%s", qPrintable(view.errorString()));
    list->setParentItem(host);
    view.completeCreate();
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, placedAt), Q_ARG(int, 1));
    QCoreApplication::processEvents();
    window.grabWindow();
    firstFrameMs = double(first.nsecsElapsed()) / 1e6;
    int centre = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, centre), Q_ARG(qreal, list->width() / 2),
                              Q_ARG(qreal, list->property("contentY").toDouble() + list->height() / 2));
    placeShown = centre == placedAt;
  }

  void frame() { lyrette::bench::scrollReversedListFrame(window, list, placedAt); }
};

double screenMs = 0;
double bareMs = 0;

double screenFirstMs = 0;
double bareFirstMs = 0;

template <typename Scene>
void firstFrames(benchmark::State& state, double& mean) {
  double total = 0;
  long runs = 0;
  for (auto _ : state) {
    Scene scene;
    if (!scene.placeShown) state.SkipWithError("the first frame does not show the place");
    state.SetIterationTime(scene.firstFrameMs / 1e3);
    total += scene.firstFrameMs;
    ++runs;
  }
  mean = total / double(runs);
  state.counters["first frame ms"] = mean;
}

void BM_ConversationFirstFrameAtPlace(benchmark::State& state) {
  firstFrames<ScreenScene>(state, screenFirstMs);
}
BENCHMARK(BM_ConversationFirstFrameAtPlace)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_BareReversedListFirstFrameAtPlace(benchmark::State& state) {
  firstFrames<BareScene>(state, bareFirstMs);
}
BENCHMARK(BM_BareReversedListFirstFrameAtPlace)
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
  // The app's own faces, icon glyphs included, as the window shows them.
  useBundledFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (screenFirstMs > 0 && bareFirstMs > 0)
    std::printf("conversation screen / bare reversed list, first frame at the place: %.1f ms / %.1f ms = %.2fx\n",
                screenFirstMs, bareFirstMs, screenFirstMs / bareFirstMs);
  if (screenMs > 0 && bareMs > 0)
    std::printf("conversation screen / bare reversed list, CPU per frame: %.3f ms / %.3f ms = %.2fx\n",
                screenMs, bareMs, screenMs / bareMs);
  return 0;
}
