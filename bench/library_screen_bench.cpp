// The library screen holding 10,000 letters in a real library scope and controller (its state
// given whole, as the watch streams would leave it): the time from creating the screen to its
// first frame; CPU per frame while the feed scrolls, and while the archive of 10,000 letters
// grouped by day scrolls, each against a bare ListView whose delegates show the same music
// cards; and a search result that narrows the list to its next frame, against the bare list
// reset to the same rows. The ratios of the scrolls are printed at the end.

#include "bench/list_scroll.h"
#include "bench/sample_tracks.h"
#include "bench/window_scene.h"
#include "core/widgets/music/music_card_data.h"
#include "features/library/controllers/library_scope.h"
#include "features/library/controllers/library_state_controller.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_LibraryPlugin)

using namespace lyrette;

namespace {

// Another number may be given as --letters=N (100000, say).
int letterCount = 10000;

// With --count-collections, the script collections (the engines' garbage collector runs, heard
// from their statistics, which slow each run a little) during the search rounds are counted.
bool countingCollections = false;
// With --each, each keystroke's result is printed apart.
bool printingEach = false;
int collections = 0;
QtMessageHandler passOn = nullptr;

void countCollections(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (context.category && qstrcmp(context.category, "qt.qml.gc.allocatorStats") == 0) {
    if (text.startsWith(QLatin1String("========== GC"))) ++collections;
    return;
  }
  if (context.category && qstrcmp(context.category, "qt.qml.gc.statistics") == 0) return;
  passOn(type, context, text);
}

// One set of letters for every scene and state of the run, with times in UTC as the server
// gives them.
QList<LibraryShare> letters() {
  static const QList<LibraryShare> made = [] {
    QList<LibraryShare> out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < letterCount; ++i) {
      const Track track = lyrette::bench::nightDrive(i);
      LibraryShare share;
      share.id = QStringLiteral("s%1").arg(i);
      share.media = track;
      share.from.id = QStringLiteral("u%1").arg(i % 9);
      share.from.name = QStringLiteral("Friend %1").arg(i % 9);
      share.receivedAt = now.addSecs(-60L * i);
      share.seq = letterCount - i;
      if (i % 3 == 1) share.note = QStringLiteral("For the long drive home, turn it up.");
      if (i % 4 == 0) share.reaction = Reaction::good;
      out.append(share);
    }
    return out;
  }();
  return made;
}

class ShownController : public LibraryStateController {
 public:
  using LibraryStateController::LibraryStateController;
  void show(LibraryState state) { setState(std::move(state)); }
};

// A library scope whose controller never reaches a server.
class BenchLibraryScope : public LibraryScope {
 public:
  ShownController* shown = nullptr;
  void componentComplete() override {
    LibraryScope::componentComplete();
    auto controller = std::make_unique<ShownController>(nullptr, nullptr);
    shown = controller.get();
    connect(shown, &StateControllerBase::stateChanged, this, &LibraryScope::stateChanged);
    scopeState()->setController(std::move(controller), nullptr);
  }
};

// The same letters, every one archived.
QList<LibraryShare> archivedLetters() {
  static const QList<LibraryShare> made = [] {
    QList<LibraryShare> out = letters();
    for (LibraryShare& share : out) share.archived = true;
    return out;
  }();
  return made;
}

LibraryState loaded() {
  LibraryState state;
  state.stateType = StateType::success;
  state.archiveType = StateType::success;
  state.entries = letters();
  return state;
}

// The archive view over the archived letters.
LibraryState archived() {
  LibraryState state = loaded();
  state.entries = archivedLetters();
  state.view = LibraryView::archive;
  return state;
}

class Cards : public QAbstractListModel {
 public:
  explicit Cards(bool archive) {
    for (const LibraryShare& share : archive ? archivedLetters() : letters())
      _cards.push_back(MusicCardData::ofShare(share, archive));
    showAll();
  }
  int rowCount(const QModelIndex& = {}) const override { return int(_shown.size()); }
  QVariant data(const QModelIndex& index, int) const override {
    return QVariant::fromValue(_cards.at(_shown.at(index.row())));
  }
  QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "letter"}}; }

  // A plain model's search: every tenth card from first, or all of them, as one reset.
  void showTenth(int first) {
    beginResetModel();
    _shown.clear();
    for (size_t i = first; i < _cards.size(); i += 10) _shown.push_back(i);
    endResetModel();
  }
  void showEvery(int step) {
    beginResetModel();
    _shown.clear();
    for (size_t i = 0; i < _cards.size(); i += size_t(step)) _shown.push_back(i);
    endResetModel();
  }
  void showAll() {
    beginResetModel();
    _shown.resize(_cards.size());
    for (size_t i = 0; i < _cards.size(); ++i) _shown[i] = i;
    endResetModel();
  }

 private:
  std::vector<MusicCardData> _cards;
  std::vector<size_t> _shown;
};

const char* screenView = R"(
import QtQuick
import Lyrette.Library
LibraryScreenUI { anchors.fill: parent; visiting: false }
)";

const char* bareList = R"(
import QtQuick
import Lyrette.Core
LocaleScope { AppThemeScope { anchors.fill: parent; themeMode: 2
  ListView { objectName: "list"; anchors.fill: parent; model: cards; reuseItems: true
    delegate: MusicFeedItem { required property var letter; width: ListView.view.width
      card: letter; footer: null } } } }
)";

void expose(QQuickWindow& window) {
  window.resize(480, 800);
  lyrette::bench::exposeWindow(window);
}

struct ScreenScene {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  BenchLibraryScope* scope = nullptr;
  // The library's feed, or the archive's list.
  QQuickItem* feed = nullptr;
  QQuickItem* page = nullptr;
  bool archive = false;
  double firstFrameMs = 0;

  explicit ScreenScene(const LibraryState& state = loaded())
      : archive(state.view == LibraryView::archive) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.resize(480, 800);
    root = benchFillWindow(engine, window, benchAppFrameScene("import Lyrette.Library\n"));
    expose(window);
    QQuickItem* host = root->findChild<QQuickItem*>("host");
    // Owned by the scene's root, so that nothing outlives the engine that made it.
    scope = new BenchLibraryScope;
    scope->setParent(root.get());
    scope->setParentItem(host);
    scope->setSize({480, 800});
    scope->componentComplete();
    scope->shown->show(state);

    QElapsedTimer first;
    first.start();
    QQmlComponent view(&engine);
    view.setData(screenView, QUrl(QStringLiteral("qrc:/view.qml")));
    auto* page = qobject_cast<QQuickItem*>(view.beginCreate(engine.rootContext()));
    if (!page) qFatal("%s", qPrintable(view.errorString()));
    page->setParent(scope);
    page->setParentItem(scope);
    page->setSize({480, 800});
    view.completeCreate();
    QCoreApplication::processEvents();
    window.grabWindow();
    firstFrameMs = double(first.nsecsElapsed()) / 1e6;
    feed = page->findChild<QQuickItem*>(archive ? "archiveList" : "libraryFeed");
    if (!feed) qFatal("no list");
    this->page = page;
  }

  // What the search field taking the focus prepares (the field itself would read suggestions
  // from a server the bench has not).
  void prepareSearch() {
    auto* screen = page->findChild<QObject*>(QStringLiteral("libraryScreenState"));
    if (!screen) qFatal("no screen state");
    QMetaObject::invokeMethod(screen, "prepareSearch");
    if (!archive) QMetaObject::invokeMethod(feed, "prepareSpares");
  }

  void frame() {
    if (archive)
      lyrette::bench::scrollListFrame(window, feed);
    else
      lyrette::bench::scrollFeedFrame(window, feed);
  }
};

struct BareScene {
  QQmlEngine engine;
  Cards cards;
  QQuickWindow window;
  std::unique_ptr<QObject> root;
  QQuickItem* list = nullptr;

  explicit BareScene(bool archive = false) : cards(archive) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("cards"), &cards);
    window.resize(480, 800);
    root = benchFillWindow(engine, window, bareList);
    expose(window);
    list = root->findChild<QQuickItem*>("list");
    window.grabWindow();
  }

  void frame() { lyrette::bench::scrollListFrame(window, list); }
};

double screenMs = 0;
double bareMs = 0;
double archiveMs = 0;
double bareArchiveMs = 0;

template <typename Scene>
void scroll(benchmark::State& state, Scene& scene, double& perFrame) {
  lyrette::bench::measureFrames(state, scene, perFrame);
}

void BM_LibraryFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    ScreenScene scene;
    state.SetIterationTime(scene.firstFrameMs / 1e3);
    state.counters["first frame ms"] = scene.firstFrameMs;
  }
}
BENCHMARK(BM_LibraryFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibraryScreenScroll(benchmark::State& state) {
  ScreenScene scene;
  scroll(state, scene, screenMs);
}
BENCHMARK(BM_LibraryScreenScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BareListScroll(benchmark::State& state) {
  BareScene scene;
  scroll(state, scene, bareMs);
}
BENCHMARK(BM_BareListScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_ArchiveScroll(benchmark::State& state) {
  ScreenScene scene(archived());
  scroll(state, scene, archiveMs);
}
BENCHMARK(BM_ArchiveScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BareArchiveListScroll(benchmark::State& state) {
  BareScene scene(true);
  scroll(state, scene, bareArchiveMs);
}
BENCHMARK(BM_BareArchiveListScroll)->Unit(benchmark::kMillisecond)->MinTime(3);

// Rounds of a search result and its clearing, each counted to the end of the first frame the
// window draws after it: show(round) brings the list to the round's rows (narrowed on even
// rounds, cleared on odd ones). The thread's CPU time of each direction is counted apart (time
// spent waiting for the frame's turn is no CPU). Outside the clock, the frames after it run
// before the next round (a view may build what lies out of sight there), their CPU counted apart.
template <typename Show>
void searchRounds(benchmark::State& state, QQuickWindow& window, Show show) {
  constexpr int settlingFrames = 2;
  int round = 0;
  double spent[2] = {0, 0};
  std::vector<double> each[2];
  // With collections counted: the slowest round of each direction that no collection fell in.
  double slowestUncollected[2] = {0, 0};
  int collectedInRounds = 0;
  double after = 0;
  std::optional<double> framed;
  collections = 0;
  const auto frames = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&framed] {
        if (!framed) framed = lyrette::bench::threadCpuMs();
      },
      Qt::DirectConnection);
  for (auto _ : state) {
    framed.reset();
    const int collectedBefore = collections;
    const double start = lyrette::bench::threadCpuMs();
    show(round);
    window.requestUpdate();
    while (!framed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    spent[round % 2] += *framed - start;
    each[round % 2].push_back(*framed - start);
    collectedInRounds += collections - collectedBefore;
    if (collections == collectedBefore)
      slowestUncollected[round % 2] = std::max(slowestUncollected[round % 2], *framed - start);
    state.PauseTiming();
    const double settling = lyrette::bench::threadCpuMs();
    for (int frame = 0; frame < settlingFrames; ++frame) {
      QCoreApplication::processEvents();
      benchmark::DoNotOptimize(window.grabWindow());
    }
    after += lyrette::bench::threadCpuMs() - settling;
    state.ResumeTiming();
    ++round;
  }
  QObject::disconnect(frames);
  const double halves = std::max(1, round / 2);
  state.counters["narrow cpu ms"] = spent[0] / halves;
  state.counters["widen cpu ms"] = spent[1] / halves;
  // The median and the slowest round of each direction, and the share of rounds over a frame
  // interval (16 ms).
  for (int direction = 0; direction < 2; ++direction) {
    std::vector<double>& rounds = each[direction];
    if (rounds.empty()) continue;
    std::sort(rounds.begin(), rounds.end());
    const std::string name = direction == 0 ? "narrow" : "widen";
    state.counters[name + " median ms"] = rounds[rounds.size() / 2];
    state.counters[name + " max ms"] = rounds.back();
    state.counters[name + " over 16 ms"] =
        double(rounds.end() - std::upper_bound(rounds.begin(), rounds.end(), 16.0)) /
        double(rounds.size());
    if (countingCollections)
      state.counters[name + " max without collection ms"] = slowestUncollected[direction];
  }
  state.counters["next frames cpu ms"] = after / std::max(1, round);
  if (countingCollections) {
    state.counters["collections per 100 rounds"] = 100.0 * collections / std::max(1, round);
    // Those that fell between a result and its frame, rather than in the frames after.
    state.counters["collections in rounds per 100"] =
        100.0 * collectedInRounds / std::max(1, round);
  }
}

// A result as the controller leaves it: every step-th letter from first found, with their places
// in the entries (a letter's place is its number), as laying the answer over them told.
void findEvery(LibraryState& state, int step, int first = 0) {
  QSet<QString> found;
  std::vector<qint32> places;
  for (int i = first; i < letterCount; i += step) {
    found.insert(QStringLiteral("s%1").arg(i));
    places.push_back(i);
  }
  state.setFound(found, places);
}

// A search result arrives (the found identifiers narrow the list to a tenth) and the next frame
// shows it; every other round the search is cleared again. The states are made before the
// clock runs: from the new state to its frame, and of that the share spent bringing the rows to
// the new state (before the frame's polish, bindings, sync and render).
void BM_LibrarySearchToFrame(benchmark::State& state) {
  ScreenScene scene;
  const LibraryState base = loaded();
  std::vector<LibraryState> narrowed(10, base);
  for (int first = 0; first < 10; ++first) {
    LibraryState& result = narrowed[size_t(first)];
    result.query = QStringLiteral("drive %1").arg(first);
    result.filters.q = result.query;
    findEvery(result, 10, first);
    result.searchType = StateType::success;
  }
  double rows[2] = {0, 0};
  int rounds = 0;
  scene.prepareSearch();
  searchRounds(state, scene.window, [&](int round) {
    const double listing = lyrette::bench::threadCpuMs();
    scene.scope->shown->show(round % 2 ? base : narrowed[size_t(round % 10)]);
    rows[round % 2] += lyrette::bench::threadCpuMs() - listing;
    rounds = round + 1;
  });
  const double halves = std::max(1, rounds / 2);
  state.counters["narrow rows ms"] = rows[0] / halves;
  state.counters["widen rows ms"] = rows[1] / halves;
}
BENCHMARK(BM_LibrarySearchToFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same narrowing and clearing on the bare list, its model reset to every tenth card and
// back: what a plain list pays for the same new rows and their frame.
void BM_BareListSearchToFrame(benchmark::State& state) {
  BareScene scene;
  searchRounds(state, scene.window, [&](int round) {
    if (round % 2)
      scene.cards.showAll();
    else
      scene.cards.showTenth(round % 10);
  });
}
BENCHMARK(BM_BareListSearchToFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

// A query typed letter by letter and taken back again, as the user meets it: each keystroke
// shows its text at once (the state's query), and after the pause the search is applied (its
// filters, the read under way) and its result arrives (the letters found). Every one of those
// states is counted to the end of the first frame drawn after it, by the thread's CPU time. The
// results narrow ("d" finds every second letter, "dr" every tenth, then every 20th, 40th and
// 200th) and widen again as the letters are taken back, down to the cleared search.
struct Keystroke {
  QString query;
  int step = 1;  // the result: every step-th letter; 1 when cleared
};

const std::vector<Keystroke>& typing() {
  static const std::vector<Keystroke> keys{
      {"d", 2},     {"dr", 10},  {"dri", 20}, {"driv", 40}, {"drive", 200},
      {"driv", 40}, {"dri", 20}, {"dr", 10},  {"d", 2},     {"", 1},
  };
  return keys;
}

// Median, slowest and share over a frame interval of one kind of state.
void countRounds(benchmark::State& state, const std::string& name, std::vector<double> rounds) {
  if (rounds.empty()) return;
  std::sort(rounds.begin(), rounds.end());
  state.counters[name + " median ms"] = rounds[rounds.size() / 2];
  state.counters[name + " max ms"] = rounds.back();
  state.counters[name + " over 16 ms"] =
      double(rounds.end() - std::upper_bound(rounds.begin(), rounds.end(), 16.0)) /
      double(rounds.size());
}

// Shows each state and counts the thread's CPU from it to the end of its frame; frames after it
// run before the next one, uncounted.
template <typename Show>
double toFrame(QQuickWindow& window, Show show) {
  std::optional<double> framed;
  const auto frames = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&framed] {
        if (!framed) framed = lyrette::bench::threadCpuMs();
      },
      Qt::DirectConnection);
  const double start = lyrette::bench::threadCpuMs();
  show();
  // A frame even when nothing changed in the scene (a typed query whose rows stay).
  window.update();
  while (!framed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QObject::disconnect(frames);
  for (int frame = 0; frame < 2; ++frame) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.grabWindow());
  }
  return *framed - start;
}

void BM_LibraryTypingToFrame(benchmark::State& state) {
  ScreenScene scene;
  const LibraryState base = loaded();
  // The states of each keystroke, made before the clock runs.
  struct Key {
    LibraryState typed, applied, found;
    bool narrows;
  };
  std::vector<Key> keys;
  int previousStep = 1;
  for (const Keystroke& key : typing()) {
    Key made{base, base, base, key.step > previousStep};
    LibraryState& typed = made.typed;
    LibraryState before = keys.empty() ? base : keys.back().found;
    typed = before;
    typed.query = key.query;
    made.applied = typed;
    if (key.query.isEmpty()) {
      // Cleared: the state goes back to no search at once.
      made.applied = base;
      made.found = base;
    } else {
      made.applied.filters.q = key.query;
      made.applied.searchType = StateType::loading;
      made.found = made.applied;
      findEvery(made.found, key.step);
      made.found.searchType = StateType::success;
    }
    previousStep = key.step;
    keys.push_back(std::move(made));
  }
  std::vector<double> typed, applied, narrowing, widening;
  // Each keystroke's results, for --each.
  std::vector<std::vector<double>> results(keys.size());
  scene.prepareSearch();
  for (auto _ : state) {
    for (size_t at = 0; at < keys.size(); ++at) {
      const Key& key = keys[at];
      typed.push_back(toFrame(scene.window, [&] { scene.scope->shown->show(key.typed); }));
      applied.push_back(toFrame(scene.window, [&] { scene.scope->shown->show(key.applied); }));
      const double result = toFrame(scene.window, [&] { scene.scope->shown->show(key.found); });
      (key.narrows ? narrowing : widening).push_back(result);
      results[at].push_back(result);
    }
  }
  if (printingEach) {
    for (size_t at = 0; at < keys.size(); ++at) {
      std::vector<double>& each = results[at];
      std::sort(each.begin(), each.end());
      std::fprintf(
          stderr, "result of \"%s\" (%lld letters): median %.2f ms, at most %.2f ms\n",
          qPrintable(typing()[at].query),
          static_cast<long long>(keys[at].found.found ? keys[at].found.found->size() : letterCount),
          each[each.size() / 2], each.back());
    }
  }
  countRounds(state, "typed", typed);
  countRounds(state, "applied", applied);
  countRounds(state, "narrow", narrowing);
  countRounds(state, "widen", widening);
}
BENCHMARK(BM_LibraryTypingToFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

// The bare list given the same results, its model reset to them.
void BM_BareListTypingToFrame(benchmark::State& state) {
  BareScene scene;
  std::vector<double> narrowing, widening;
  std::vector<std::vector<double>> results(typing().size());
  int previousStep = 1;
  for (auto _ : state) {
    for (size_t at = 0; at < typing().size(); ++at) {
      const Keystroke& key = typing()[at];
      const bool narrows = key.step > previousStep;
      previousStep = key.step;
      const double result = toFrame(scene.window, [&] {
        if (key.step == 1) {
          scene.cards.showAll();
        } else {
          scene.cards.showEvery(key.step);
        }
      });
      (narrows ? narrowing : widening).push_back(result);
      results[at].push_back(result);
    }
  }
  if (printingEach) {
    for (size_t at = 0; at < results.size(); ++at) {
      std::vector<double>& each = results[at];
      std::sort(each.begin(), each.end());
      std::fprintf(stderr, "bare, result of \"%s\": median %.2f ms, at most %.2f ms\n",
                   qPrintable(typing()[at].query), each[each.size() / 2], each.back());
    }
  }
  countRounds(state, "narrow", narrowing);
  countRounds(state, "widen", widening);
}
BENCHMARK(BM_BareListTypingToFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const QByteArray argument(argv[i]);
    if (argument.startsWith("--letters=")) {
      letterCount = std::max(1, argument.mid(10).toInt());
      continue;
    }
    if (argument == "--each") {
      printingEach = true;
      continue;
    }
    if (argument == "--count-collections") {
      countingCollections = true;
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  if (countingCollections) {
    // Before any engine is made: each reads whether to keep statistics when it starts.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.gc.*=true"));
    passOn = qInstallMessageHandler(countCollections);
  }
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (screenMs > 0 && bareMs > 0)
    std::printf("library screen / bare list, CPU per frame: %.3f ms / %.3f ms = %.2fx\n", screenMs,
                bareMs, screenMs / bareMs);
  if (archiveMs > 0 && bareArchiveMs > 0)
    std::printf("archive / bare list, CPU per frame: %.3f ms / %.3f ms = %.2fx\n", archiveMs,
                bareArchiveMs, archiveMs / bareArchiveMs);
  return 0;
}
