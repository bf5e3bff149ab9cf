// The conversation screen over a thread of 2,000 letters (given whole to its state, as the
// conversation scope would hold it), against a bare reversed ListView whose delegates draw the
// same thread letters, in the same window and app frame: the time from creating each, placed at
// a letter in the middle of the thread as a remembered place is restored, to the first frame
// showing that letter; and CPU per frame while each scrolls from there towards older letters.
// The sides take turns, so that a machine whose load changes weighs on both alike; medians and
// their ratios are printed.

#include "bench/list_scroll.h"
#include "bench/sample_tracks.h"
#include "bench/window_scene.h"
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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)

using namespace lyrette;

namespace {

// The thread's length may be given (10000, say); the place is its middle letter.
int letterCount = 2000;
int placedAt = 1000;
constexpr int defaultTurns = 9;
constexpr int warmFrames = 30;
constexpr int scrollFrames = 150;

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

// The first frame on the wall clock and on the process's CPU clock (a loaded machine adds
// waits to the wall time only).
struct FirstFrame {
  QElapsedTimer wall;
  double cpuStart = 0;
  double ms = 0;
  double cpuMs = 0;
  bool placeShown = false;

  void start() {
    cpuStart = lyrette::bench::processCpuMs();
    wall.start();
  }
  // Runs the event loop until the window has drawn a frame, and stops the clocks there.
  void untilDrawn(QQuickWindow& window) {
    bool drawn = false;
    // A receiver of its own: a swap still queued when this returns goes with it.
    QObject watcher;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &watcher, [&] { drawn = true; });
    window.requestUpdate();
    while (!drawn) {
      if (wall.elapsed() > 10000) qFatal("no frame drawn");
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ms = double(wall.nsecsElapsed()) / 1e6;
    cpuMs = lyrette::bench::processCpuMs() - cpuStart;
  }
};

void expose(QQuickWindow& window) {
  window.resize(480, 800);
  lyrette::bench::exposeWindow(window);
}

struct ScreenScene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QQuickItem* feed = nullptr;
  FirstFrame first;

  ScreenScene() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.resize(480, 800);
    root = benchFillWindow(engine, window, benchAppFrameScene());
    expose(window);
    QQuickItem* host = root->findChild<QQuickItem*>("host");
    const QList<ConversationItem> letters = thread();

    QQuickItem* page = showFirstFrame(host, letters);
    // The geometry of that frame is published as the next one begins.
    window.grabWindow();
    QCoreApplication::processEvents();
    auto* state = page->findChild<ConversationScreenState*>("conversationScreenState");
    const auto centre = state->feed()->geometry().centerBand();
    first.placeShown = centre && centre->seq == letters.at(placedAt).seq;
    feed = page->findChild<QQuickItem*>("conversationFeed");
    if (!feed) qFatal("no feed");
  }

  // From creating the screen to its first frame at the place (a profiler's toggle: only this
  // is timed).
  __attribute__((noinline)) QQuickItem* showFirstFrame(QQuickItem* host,
                                                       const QList<ConversationItem>& letters) {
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
    first.untilDrawn(window);
    return page;
  }

  // A profiler's toggle, as the first frames' spans are.
  __attribute__((noinline)) void frame() { lyrette::bench::scrollFeedFrame(window, feed); }
};

// The same window and app frame, a bare reversed ListView in place of the screen, opened with
// the same letter at the middle of the view.
struct BareScene {
  QQmlEngine engine;
  ConversationItemListModel letters;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QQuickItem* list = nullptr;
  FirstFrame first;

  BareScene() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("letters"), &letters);
    window.resize(480, 800);
    root = benchFillWindow(engine, window, benchAppFrameScene());
    expose(window);
    QQuickItem* host = root->findChild<QQuickItem*>("host");
    const QList<ConversationItem> items = thread();

    showFirstFrame(host, items);
    int centre = -1;
    QMetaObject::invokeMethod(
        list, "indexAt", Q_RETURN_ARG(int, centre), Q_ARG(qreal, list->width() / 2),
        Q_ARG(qreal, list->property("contentY").toDouble() + list->height() / 2));
    first.placeShown = centre == placedAt;
  }

  // The same span as the screen's (a profiler's toggle).
  __attribute__((noinline)) void showFirstFrame(QQuickItem* host,
                                                const QList<ConversationItem>& items) {
    first.start();
    letters.setItems(items);
    QQmlComponent view(&engine);
    view.setData(bareList, QUrl(QStringLiteral("qrc:/bare.qml")));
    list = qobject_cast<QQuickItem*>(view.beginCreate(engine.rootContext()));
    if (!list) qFatal("%s", qPrintable(view.errorString()));
    list->setParentItem(host);
    view.completeCreate();
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, placedAt), Q_ARG(int, 1));
    first.untilDrawn(window);
  }

  __attribute__((noinline)) void frame() {
    lyrette::bench::scrollReversedListFrame(window, list, placedAt);
  }
};

// What one side measured over its turns.
struct Side {
  std::vector<double> firsts;
  std::vector<double> firstsCpu;
  std::vector<double> frames;

  template <typename Scene>
  void turn() {
    Scene scene;
    if (!scene.first.placeShown) qFatal("the first frame does not show the place");
    firsts.push_back(scene.first.ms);
    firstsCpu.push_back(scene.first.cpuMs);
    for (int i = 0; i < warmFrames; ++i) scene.frame();
    const double start = lyrette::bench::threadCpuMs();
    for (int i = 0; i < scrollFrames; ++i) scene.frame();
    frames.push_back((lyrette::bench::threadCpuMs() - start) / scrollFrames);
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void print(const char* what, const char* unit, double screen, double bare) {
  std::printf("  %-30s screen %8.2f %s   bare %8.2f %s   ratio %.2fx\n", what, screen, unit, bare,
              unit, screen / bare);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication application(argc, argv);
  // The app's own faces, icon glyphs included, as the window shows them.
  useBundledFonts();
  // The number of turns may be given (one, say, under callgrind).
  const int turns = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : defaultTurns;
  if (argc > 2) {
    letterCount = std::max(2, QByteArray(argv[2]).toInt());
    placedAt = letterCount / 2;
  }
  // One scene of each side made and dropped first, so that neither pays the process's first
  // fonts, types and caches.
  { ScreenScene warm; }
  { BareScene warm; }
  Side screen;
  Side bare;
  for (int turn = 0; turn < turns; ++turn) {
    screen.turn<ScreenScene>();
    bare.turn<BareScene>();
  }
  std::printf(
      "conversation screen / bare reversed list, %d letters opened at letter %d "
      "(software scene graph, 480x800), medians of %d turns\n",
      letterCount, placedAt, turns);
  print("first frame at the place", "ms", median(screen.firsts), median(bare.firsts));
  print("first frame CPU", "ms", median(screen.firstsCpu), median(bare.firstsCpu));
  print("CPU per frame while scrolling", "ms", median(screen.frames), median(bare.frames));
  return 0;
}
