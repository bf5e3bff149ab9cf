// The mail tab's list page with 1,000 correspondents (or as many as an argument gives) against
// a bare ListView of rows with the same texts and the same avatars, both in the same app frame
// in one process on the software scene graph: time to the first frame, CPU per frame while
// scrolling, and one search keystroke.

#include "core/app/date_format.h"
#include "core/l10n/app_localizations.h"
#include "features/mail/screen/mail_screen_state.h"
#include "window_scene.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;

namespace {

// The number of correspondents; the first argument may give another (100, 10000).
int people = 1000;
// The sides take turns, so that a machine whose load changes weighs on both alike; on a shared
// machine nine turns left the median a few per cent either way.
constexpr int runs = 25;
constexpr int scrollFramesPerRun = 40;
constexpr int warmFrames = 10;

const char* names[] = {"Maya", "Jonas", "Leo", "Ana", "Sam", "Noor", "Iris", "Teo"};

MailState sampleState() {
  MailState state;
  state.stateType = StateType::success;
  state.self = Correspondent{.id = "me", .username = "you", .isSelf = true};
  // Records arrive in UTC, as the server writes them.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < people; ++i) {
    Correspondent row;
    row.id = QStringLiteral("user-%1").arg(i);
    row.username = row.id;
    row.name = QStringLiteral("%1 %2").arg(QString::fromLatin1(names[i % 8])).arg(i);
    row.becameFriendsAt = now.addDays(-300);
    row.lastEvent = CorrespondentEvent{.kind = CorrespondentEventKind::sentYouTrack,
                                       .mediaName = QStringLiteral("Track %1").arg(i),
                                       .mediaKind = MediaKind::track,
                                       .timestamp = now.addSecs(-97 * i)};
    row.unreadCount = i % 5 == 0 ? i % 7 + 1 : 0;
    row.isPinned = i % 50 == 0;
    state.friends << row;
  }
  return state;
}

// With perf stat or record's --control fd:N,M, given as LYRETTE_PERF_CTL=N and
// LYRETTE_PERF_ACK=M, perf counts the first frames only; each command waits for perf's answer.
void perfControl(const char* command) {
  static const int control = qEnvironmentVariableIsSet("LYRETTE_PERF_CTL")
                                 ? qEnvironmentVariableIntValue("LYRETTE_PERF_CTL")
                                 : -1;
  static const int answer = qEnvironmentVariableIsSet("LYRETTE_PERF_ACK")
                                ? qEnvironmentVariableIntValue("LYRETTE_PERF_ACK")
                                : -1;
  if (control < 0) return;
  if (::write(control, command, std::strlen(command)) < 0 || answer < 0) return;
  char heard[8];
  [[maybe_unused]] const auto read = ::read(answer, heard, sizeof heard);
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The frame both sides are mounted in, made once, as the app holds it around every page (the
// theme, the app frame with its one flight scope, the content area).
const QByteArray frameQml = R"(
import QtQuick
import Lyrette.Core
LocaleScope {
    AppThemeScope {
        anchors.fill: parent
        AppFrame {
            anchors.fill: parent
            ContentAreaScope {
                anchors.fill: parent
                areaWidth: width
                desktop: true
                Item { objectName: "host"; anchors.fill: parent }
            }
        }
    }
}
)";

const QByteArray mailQml = R"(
import QtQuick
import Lyrette.Core
import Lyrette.Mail
MailListPage {}
)";

// The same rows with nothing but their texts and the same avatars.
const QByteArray bareQml = R"(
import QtQuick
import Lyrette.Core
Rectangle {
    required property var rowsModel
    readonly property Flickable list: view
    color: "#1c1b1f"
    ListView {
        id: view
        anchors.fill: parent
        model: rowsModel
        spacing: 4
        delegate: Item {
            required property string title
            required property string subtitle
            required property string time
            width: ListView.view.width
            height: 72
            UserAvatar { x: 12; y: 8; name: title }
            Text { x: 68; y: 14; width: parent.width - 140; text: title; elide: Text.ElideRight; color: "white"; font.pixelSize: 16 }
            Text { x: parent.width - 70; y: 16; text: time; color: "#cac4d0"; font.pixelSize: 11 }
            Text { x: 68; y: 38; width: parent.width - 100; text: subtitle; elide: Text.ElideRight; color: "#cac4d0"; font.pixelSize: 14 }
        }
    }
}
)";

constexpr int keystrokeRounds = 3;
// --each: every keystroke's time besides the slowest.
bool printEach = false;

// Search keystrokes to their drawn frame: wall and CPU time of each. A profiler counts only
// typed() (callgrind --toggle-collect='*typed*').
struct Keystrokes {
  std::vector<double> wall;
  std::vector<double> cpu;
  // Each keystroke's query and wall time, for the slowest ones.
  std::vector<std::pair<double, QString>> each;

  template <typename Type>
  void type(QQuickWindow& window, const QString& query, Type type) {
    QElapsedTimer timer;
    timer.start();
    const double start = cpuMs();
    typed(window, type);
    wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    cpu.push_back(cpuMs() - start);
    each.emplace_back(wall.back(), query);
  }
  template <typename Type>
  __attribute__((noinline)) static void typed(QQuickWindow& window, Type& type) {
    type();
    window.grabWindow();
  }
  void print(const char* side) {
    if (wall.empty()) return;
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf(
        "  search keystroke %s %8.2f ms median, %.2f ms at most (CPU %.2f ms median, %.2f"
        " at most), to the next drawn frame\n",
        side, wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], cpu.back());
    if (printEach)
      for (const auto& [ms, query] : each)
        std::printf("    %8.2f ms \"%s\"\n", ms, qPrintable(query));
    std::sort(each.begin(), each.end(), [](const auto& a, const auto& b) { return a > b; });
    std::printf("    slowest:");
    for (size_t i = 0; i < std::min<size_t>(each.size(), 4); ++i)
      std::printf(" %.2f ms to \"%s\";", each[i].first, qPrintable(each[i].second));
    std::printf("\n");
  }
};

// Where a first frame's time went (µs): the page made, then completed, the window's polish (a
// list's delegates made as it lays out), sync, render, and the rest of the grab.
using Phases = std::array<qint64, 6>;
const char* const phaseNames = "make, complete, polish, sync, render, rest";

struct Figures {
  double firstFrameMs = 0;
  // The same on the process CPU clock: a loaded machine adds waits to the wall time only.
  double firstFrameCpuMs = 0;
  // To the end of its render, before the grab copies the window into a fresh image.
  double firstFrameDrawnMs = 0;
  double cpuPerFrameMs = 0;
};

// One side of the comparison: its source, what it is handed before and after it is complete,
// and what its runs measured.
struct Side {
  const char* name;
  QByteArray qml;
  std::function<void(QObject*)> prepare;
  // Its list, found once the first frame is drawn (outside what is timed).
  std::function<QQuickItem*(QObject*)> list;
  std::vector<double> firsts;
  std::vector<double> firstsCpu;
  std::vector<Phases> phases;
  double scrollCpu = 0;
  int scrolled = 0;

  Figures figures() {
    std::sort(firsts.begin(), firsts.end());
    std::sort(firstsCpu.begin(), firstsCpu.end());
    std::vector<double> drawn;
    for (const Phases& one : phases)
      drawn.push_back(double(one[0] + one[1] + one[2] + one[3] + one[4]) / 1e3);
    std::sort(drawn.begin(), drawn.end());
    return {firsts[firsts.size() / 2], firstsCpu[firstsCpu.size() / 2], drawn[drawn.size() / 2],
            scrollCpu / scrolled};
  }
  // The median of each phase.
  Phases medianPhases() const {
    Phases median{};
    for (size_t phase = 0; phase < median.size(); ++phase) {
      std::vector<qint64> each;
      for (const Phases& one : phases) each.push_back(one[phase]);
      std::sort(each.begin(), each.end());
      median[phase] = each[each.size() / 2];
    }
    return median;
  }
};

class Harness {
 public:
  Harness() {
    // The modules' QML files live under qrc:/<URI path>.
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.resize(480, 800);
    window.show();
    frame = benchFillWindow(engine, window, frameQml);
    host = frame->findChild<QQuickItem*>(QStringLiteral("host"));
    if (!host) {
      std::fprintf(stderr, "no host in the frame\n");
      std::exit(1);
    }
    window.grabWindow();
  }

  // Builds the view and renders its first frame (a profiler's toggle: only this is counted).
  __attribute__((noinline)) std::unique_ptr<QObject> showFirstFrame(Side& side) {
    // LYRETTE_PERF_SIDE=mail or bare: perf counts that side's first frames only.
    static const QByteArray only = qgetenv("LYRETTE_PERF_SIDE");
    const bool counted = only.isEmpty() || only == side.name;
    if (counted) perfControl("enable\n");
    QElapsedTimer timer;
    timer.start();
    const double startCpu = cpuMs();
    QQmlComponent component(&engine);
    component.setData(side.qml, QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> root(component.beginCreate(engine.rootContext()));
    if (!root) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      std::exit(1);
    }
    // Placed in the frame before it completes, as the app's pages are declared in their space
    // (and as a Loader places what it loads), so that its bindings meet the theme once.
    auto* item = qobject_cast<QQuickItem*>(root.get());
    item->setParentItem(host);
    item->setSize(host->size());
    // Handed in before completion (required properties) and after (what only a complete page
    // exposes).
    if (side.prepare) side.prepare(root.get());
    const qint64 made = timer.nsecsElapsed();
    component.completeCreate();
    if (side.prepare) side.prepare(root.get());
    const qint64 completed = timer.nsecsElapsed();
    qint64 polished = completed;
    qint64 synced = completed;
    qint64 rendered = completed;
    const QMetaObject::Connection marks[] = {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing,
                         [&] { polished = timer.nsecsElapsed(); }),
        QObject::connect(&window, &QQuickWindow::afterSynchronizing,
                         [&] { synced = timer.nsecsElapsed(); }),
        QObject::connect(&window, &QQuickWindow::afterRendering,
                         [&] { rendered = timer.nsecsElapsed(); })};
    window.grabWindow();
    const qint64 end = timer.nsecsElapsed();
    side.firsts.push_back(double(end) / 1e6);
    side.firstsCpu.push_back(cpuMs() - startCpu);
    if (counted) perfControl("disable\n");
    for (const QMetaObject::Connection& mark : marks) QObject::disconnect(mark);
    side.phases.push_back({made / 1000, (completed - made) / 1000, (polished - completed) / 1000,
                           (synced - polished) / 1000, (rendered - synced) / 1000,
                           (end - rendered) / 1000});
    return root;
  }

  // The first frame; then scrolls on from where the side's last run stopped, frame by frame,
  // after a few frames that warm the delegate pool.
  void run(Side& side, int frames, int warm = warmFrames) {
    std::unique_ptr<QObject> root = showFirstFrame(side);
    // The event loop runs after a frame, before anything moves the list.
    QCoreApplication::processEvents();
    auto* item = qobject_cast<QQuickItem*>(root.get());
    auto* list = side.list(root.get());
    const auto scrollTo = [&](int frame) {
      list->setProperty("contentY", frame * 24.0);
      QCoreApplication::processEvents();
      window.grabWindow();
    };
    for (int frame = 0; frame < warm; ++frame) scrollTo(side.scrolled + frame);
    const double start = cpuMs();
    for (int frame = 0; frame < frames; ++frame) scrollTo(side.scrolled + warm + frame);
    side.scrollCpu += cpuMs() - start;
    side.scrolled += frames;
    item->setParentItem(nullptr);
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> frame;
  QQuickItem* host = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QUICK_BACKEND", "software");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  for (const QString& argument : app.arguments().mid(1)) {
    bool number = false;
    const int count = argument.toInt(&number);
    if (number && count > 0) people = count;
  }
  Harness harness;
  const MailState state = sampleState();

  // The bare list shows the texts the page's rows show.
  QStandardItemModel rows;
  rows.setItemRoleNames(
      {{Qt::UserRole + 1, "title"}, {Qt::UserRole + 2, "subtitle"}, {Qt::UserRole + 3, "time"}});
  const AppLocalizations& catalog = AppLocalizations::lookup(QLocale(QLocale::English));
  const DateFormatter dates(Clock::system());
  const ClockFormat clock = ClockFormat::of(catalog, false);
  QElapsedTimer assembling;
  assembling.start();
  const QList<MailRow> assembled =
      assembleMailRows(state, MailNews(std::nullopt, std::nullopt), std::nullopt, catalog);
  const double assemblyMs = double(assembling.nsecsElapsed()) / 1e6;
  // As the page places them: a friend's texts wait for a view to read them.
  assembling.restart();
  const MailRowPlacing placed =
      placeMailRows(state, MailNews(std::nullopt, std::nullopt), std::nullopt, catalog);
  const double placingMs = double(assembling.nsecsElapsed()) / 1e6;
  for (const MailRow& row : assembled) {
    auto* item = new QStandardItem;
    item->setData(row.title, Qt::UserRole + 1);
    item->setData(row.subtitle.text, Qt::UserRole + 2);
    item->setData(row.timeAt ? dates.listStamp(*row.timeAt, catalog, clock) : QString(),
                  Qt::UserRole + 3);
    rows.appendRow(item);
  }

  // The page's state is found among its objects before it completes, so that the page meets its
  // rows when its bindings first run, as the app's page does when the mail controller already
  // holds its state (found later, the page would build its loading block only to drop it).
  Side mailSide{
      "mail", mailQml,
      [&](QObject* root) {
        auto* screen = root->findChild<MailScreenState*>();
        if (screen && screen->rows()->rowCount() == 0)
          screen->showSample(state, std::nullopt, std::nullopt);
      },
      [](QObject* root) { return root->findChild<QQuickItem*>(QStringLiteral("mailList")); }};
  Side bareSide{
      "bare", bareQml,
      [&](QObject* root) { root->setProperty("rowsModel", QVariant::fromValue<QObject*>(&rows)); },
      [](QObject* root) { return root->property("list").value<QQuickItem*>(); }};
  // For a profiler: only one side's first frame (the page's, or the bare list's with "bare"),
  // many times over.
  if (app.arguments().contains(QStringLiteral("--first-frame-only"))) {
    Side& side = app.arguments().contains(QStringLiteral("bare")) ? bareSide : mailSide;
    for (int run = 0; run < 60; ++run) harness.run(side, 0, 0);
    std::printf("first frame CPU %.2f ms (median of 60)\n", side.figures().firstFrameCpuMs);
    const Phases phases = side.medianPhases();
    std::printf("phases (median µs: %s):", phaseNames);
    for (const qint64 phase : phases) std::printf(" %lld", static_cast<long long>(phase));
    std::printf("\n");
    return 0;
  }
  const bool searchOnly = app.arguments().contains(QStringLiteral("--search-only"));
  // For a profiler, only one side's keystrokes.
  const bool typeMail = !app.arguments().contains(QStringLiteral("bare"));
  const bool typeBare = !app.arguments().contains(QStringLiteral("mail"));
  if (!searchOnly) {
    for (int run = 0; run < runs; ++run) {
      harness.run(mailSide, scrollFramesPerRun);
      harness.run(bareSide, scrollFramesPerRun);
    }
  }

  // Keystrokes of the search, typed and taken back one letter at a time, then a word replaced:
  // the page's state gets the new query, the list is filtered again and drawn; the bare list's
  // filter takes the same query over the same titles.
  QSortFilterProxyModel bareFound;
  bareFound.setSourceModel(&rows);
  bareFound.setFilterRole(Qt::UserRole + 1);
  bareFound.setFilterCaseSensitivity(Qt::CaseInsensitive);
  QStringList queries = {QStringLiteral("m"),   QStringLiteral("ma"),
                         QStringLiteral("may"), QStringLiteral("maya"),
                         QStringLiteral("may"), QStringLiteral("ma"),
                         QStringLiteral("m"),   QString(),
                         QStringLiteral("j"),   QStringLiteral("jo"),
                         QStringLiteral("jon"), QStringLiteral("jo"),
                         QStringLiteral("j"),   QString()};
  printEach = app.arguments().contains(QStringLiteral("--each"));
  // For a profiler: other keystrokes, as --queries=m,ma, (an empty one clears the field).
  for (const QString& argument : app.arguments().mid(1)) {
    if (argument.startsWith(QStringLiteral("--queries=")))
      queries = argument.mid(10).split(QLatin1Char(','));
  }
  Keystrokes mailKeys;
  Keystrokes bareKeys;
  {
    std::unique_ptr<QObject> mailRoot = benchFillItem(harness.engine, harness.host, mailQml);
    auto* screen = qobject_cast<MailScreenState*>(mailRoot->property("screen").value<QObject*>());
    screen->showSample(state, std::nullopt, std::nullopt);
    harness.window.grabWindow();
    // Typed into the focused field, as a user types: focusing it builds its editor first.
    QMetaObject::invokeMethod(mailRoot.get(), "focusSearch");
    harness.window.grabWindow();
    auto* mailItem = qobject_cast<QQuickItem*>(mailRoot.get());
    QQmlComponent bareComponent(&harness.engine);
    bareComponent.setData(bareQml, QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> bareRoot(bareComponent.createWithInitialProperties(
        {{QStringLiteral("rowsModel"), QVariant::fromValue<QObject*>(&bareFound)}}));
    auto* bareItem = qobject_cast<QQuickItem*>(bareRoot.get());
    bareItem->setSize(harness.host->size());
    // The sides take turns, a round each, the other one out of the window.
    for (int round = 0; round < keystrokeRounds; ++round) {
      bareItem->setParentItem(nullptr);
      mailItem->setParentItem(harness.host);
      harness.window.grabWindow();
      for (const QString& query : queries) {
        if (!typeMail) break;
        MailState searching = state;
        searching.query = query;
        mailKeys.type(harness.window, query,
                      [&] { screen->showSample(searching, std::nullopt, std::nullopt); });
      }
      mailItem->setParentItem(nullptr);
      bareItem->setParentItem(harness.host);
      harness.window.grabWindow();
      for (const QString& query : queries)
        if (typeBare)
          bareKeys.type(harness.window, query, [&] { bareFound.setFilterFixedString(query); });
    }
    bareItem->setParentItem(nullptr);
  }
  if (searchOnly) {
    std::printf("mail search, %d correspondents (software scene graph, 480x800)\n", people);
    if (typeMail) mailKeys.print("mail");
    if (typeBare) bareKeys.print("bare");
    return 0;
  }

  const Figures mail = mailSide.figures();
  const Figures bare = bareSide.figures();
  std::printf("mail screen, %d correspondents (software scene graph, 480x800)\n", people);
  std::printf("  first frame      mail %8.2f ms   bare %8.2f ms   ratio %.2fx\n", mail.firstFrameMs,
              bare.firstFrameMs, mail.firstFrameMs / bare.firstFrameMs);
  std::printf("  first frame CPU  mail %8.2f ms   bare %8.2f ms   ratio %.2fx\n",
              mail.firstFrameCpuMs, bare.firstFrameCpuMs,
              mail.firstFrameCpuMs / bare.firstFrameCpuMs);
  std::printf(
      "  first frame drawn mail %8.2f ms   bare %8.2f ms   ratio %.2fx (before the grab's copy)\n",
      mail.firstFrameDrawnMs, bare.firstFrameDrawnMs,
      mail.firstFrameDrawnMs / bare.firstFrameDrawnMs);
  for (const Side* side : {&mailSide, &bareSide}) {
    std::printf("  first frame %s, median µs (%s):", side->name, phaseNames);
    for (const qint64 phase : side->medianPhases())
      std::printf(" %lld", static_cast<long long>(phase));
    std::printf("\n");
  }
  std::printf("  CPU per frame    mail %8.3f ms   bare %8.3f ms   ratio %.2fx\n",
              mail.cpuPerFrameMs, bare.cpuPerFrameMs, mail.cpuPerFrameMs / bare.cpuPerFrameMs);
  std::printf("  row assembly     %8.2f ms for %d rows (placed only, as the page does: %.2f ms)\n",
              assemblyMs, people + 1, placingMs);
  mailKeys.print("mail");
  bareKeys.print("bare");
  return 0;
}
