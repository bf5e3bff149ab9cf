// CPU per frame of the letter feed scrolling through 2,000 letters of mixed heights, against a
// bare ListView with the same delegates over the same model, in the same run. A frame is one
// scroll step, polish, sync and render (software scene graph, read back), then the event loop's
// turn that frees the delegates left behind. It also prints how many delegates are alive (the
// cache area bounds them) and the resident memory after each pass over the whole list, which
// must not grow with the letters scrolled past:
//   build/bench/letter_feed_bench [frames per round] [rounds]

#include "core/widgets/feed/letter_feed_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

namespace {

constexpr int letterCount = 2000;
constexpr double step = 120;  // px per frame: a brisk scroll

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}

std::unique_ptr<QStandardItemModel> letters() {
  auto model = std::make_unique<QStandardItemModel>();
  model->setItemRoleNames({{Qt::UserRole + 1, "key"},
                           {Qt::UserRole + 2, "seq"},
                           {Qt::UserRole + 3, "tall"},
                           {Qt::UserRole + 4, "note"}});
  const QStringList notes = {
      QStringLiteral("For the drive home"),
      QStringLiteral("Listen to the bridge at 2:10, it lifts the whole song"),
      QStringLiteral("Rainy days")};
  for (int i = 0; i < letterCount; ++i) {
    auto* item = new QStandardItem();
    item->setData(QStringLiteral("letter-%1").arg(i), Qt::UserRole + 1);
    item->setData(letterCount - i, Qt::UserRole + 2);
    item->setData(64 + (i * 37) % 160, Qt::UserRole + 3);
    item->setData(notes[i % notes.size()], Qt::UserRole + 4);
    model->appendRow(item);
  }
  return model;
}

// The same delegate for both lists: a card with a line of text.
const QByteArray delegate = R"(
    Component {
        id: card
        Item {
            required property string key
            required property int tall
            required property string note
            width: 400
            height: tall
            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                radius: 10
                color: "#2a2f3a"
                Text { x: 12; y: 10; text: note; color: "white"; textFormat: Text.PlainText }
            }
        }
    })";

struct Scene {
  explicit Scene(bool feed) {
    window.resize(400, 700);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("letters"), model.get());
    const QByteArray list = feed
                                ? R"(LetterFeed { anchors.fill: parent; objectName: "list"
                                        controller: LetterFeedController {}
                                        keyRole: "key"; model: letters; delegate: card })"
                                : R"(ListView { anchors.fill: parent; objectName: "list"; clip: true
                                        model: letters; delegate: card })";
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Lyrette.Core\nItem {\n" + delegate + "\n" + list + "\n}",
        QUrl(QStringLiteral("qrc:/bench.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(400, 700));
    window.show();
    this->list = root->findChild<QQuickItem*>(QStringLiteral("list"));
    frame();
  }

  // Scroll offset along the list, back to the start at the end.
  void scrollTo(double offset) {
    if (auto* view = qobject_cast<lyrette::LetterFeedView*>(list)) {
      view->setScrollOffset(offset);
    } else {
      list->setProperty("contentY", offset);
    }
  }
  double maxOffset() const {
    if (auto* view = qobject_cast<lyrette::LetterFeedView*>(list)) return view->maxScrollOffset();
    return list->property("contentHeight").toDouble() - list->height();
  }
  int alive() const {
    if (auto* view = qobject_cast<lyrette::LetterFeedView*>(list)) return view->delegatesAlive();
    return int(list->property("contentItem").value<QQuickItem*>()->childItems().size());
  }
  void frame() {
    window.grabWindow();
    QCoreApplication::processEvents();
    // Outside a running event loop, views left behind are freed only when asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::unique_ptr<QStandardItemModel> model = letters();
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* list = nullptr;
};

struct Run {
  double cpuPerFrame = 0;
  int mostAlive = 0;
  QList<long> residentAfterPass;
};

// Scrolls frames steps, wrapping to the start at the end of the list.
Run scroll(Scene& scene, int frames) {
  Run run;
  double offset = 0;
  const double start = cpuSeconds();
  for (int i = 0; i < frames; ++i) {
    offset += step;
    if (offset > scene.maxOffset()) {
      offset = 0;
      run.residentAfterPass << residentKiB();
    }
    scene.scrollTo(offset);
    scene.frame();
    run.mostAlive = std::max(run.mostAlive, scene.alive());
  }
  run.cpuPerFrame = (cpuSeconds() - start) / frames;
  run.residentAfterPass << residentKiB();
  return run;
}

void report(const char* name, const Run& run) {
  std::printf("%-12s %8.3f ms CPU/frame, at most %d delegates alive, RSS after each round (KiB):",
              name, run.cpuPerFrame * 1e3, run.mostAlive);
  for (long kib : run.residentAfterPass) std::printf(" %ld", kib);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
  }
  QGuiApplication application(argc, argv);
  // One pass over the 2,000 letters (144 px each on average) per round and list.
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2400;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

  Scene feed(true);
  Scene bare(false);
  // Warm both up (caches, glyphs), then take turns, so that a busy machine weighs on both.
  scroll(feed, 500);
  scroll(bare, 500);
  Run feedRun;
  Run bareRun;
  std::vector<double> feedTimes;
  std::vector<double> bareTimes;
  for (int round = 0; round < rounds; ++round) {
    const Run f = scroll(feed, frames);
    const Run b = scroll(bare, frames);
    feedTimes.push_back(f.cpuPerFrame);
    bareTimes.push_back(b.cpuPerFrame);
    feedRun.mostAlive = std::max(feedRun.mostAlive, f.mostAlive);
    bareRun.mostAlive = std::max(bareRun.mostAlive, b.mostAlive);
    feedRun.residentAfterPass << f.residentAfterPass.last();
    bareRun.residentAfterPass << b.residentAfterPass.last();
  }
  const auto median = [](std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  feedRun.cpuPerFrame = median(feedTimes);
  bareRun.cpuPerFrame = median(bareTimes);
  std::printf("median of %d rounds of %d frames\n", rounds, frames);
  report("LetterFeed", feedRun);
  report("ListView", bareRun);
  std::printf("ratio LetterFeed / ListView: %.2f\n", feedRun.cpuPerFrame / bareRun.cpuPerFrame);
  return 0;
}
