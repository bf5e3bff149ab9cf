// A keystroke in the letter editor's field, read into tokens and turned into the panel's hint
// rows (an "@" mention typed among 200 friends), against the same keystroke in a bare TextEdit.

#include "core/l10n/app_localizations.h"
#include "core/utils/app_clock.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/screen/token_composer_hints.h"
#include "features/composer/screen/token_composer_model.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace lyrette;

namespace {

// A composer in the letter stage with 200 friends; the editor's calls change nothing else.
class BenchOps final : public ComposerOps {
 public:
  BenchOps() {
    Track track;
    track.id = "m";
    track.name = "Song";
    state.media = Media(track);
    state.stateType = StateType::success;
    for (int i = 0; i < 200; ++i) {
      Correspondent person;
      person.id = QStringLiteral("f%1").arg(i);
      person.username = QStringLiteral("friend%1").arg(i);
      person.name = QStringLiteral("Anna %1").arg(i);
      state.recipients << person;
    }
  }
  const ComposerState& composerState() const override { return state; }
  void dismissTrackError() override {}
  void clearSearch() override {}
  void setQuery(const QString&) override {}
  QCoro::Task<> search(QString) override { co_return; }
  QCoro::Task<> setUrl(QString) override { co_return; }
  void setNote(const QString& text) override { state.note = text; }
  void toggleSelf() override {}
  void toggleRecipient(const QString&) override {}
  void setVibe(std::optional<Vibe>) override {}
  QCoro::Task<> loadReferences() override { co_return; }
  QCoro::Task<> pickSearchResult(TrackSearchResult) override { co_return; }
  void pickFromLibrary(const LibraryShare&) override {}
  QCoro::Task<std::optional<QString>> pickRecentTrack(LastfmRecentTrack) override {
    co_return std::nullopt;
  }
  void clearTrack() override {}
  void setLibraryOpen(bool) override {}

  ComposerState state;
};

struct Scene {
  BenchOps ops;
  ManualClock clock;
  TokenComposerModel editor{ops, AppLocalizations::lookup(QLocale(QLocale::English)), clock};
  TokenComposerHints hints{clock};
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* composer = nullptr;
  QQuickItem* bare = nullptr;

  Scene() {
    hints.setEditor(&editor);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nItem { width: 600; height: 200\n"
        " TextEdit { objectName: \"composer\"; width: 600; height: 90; text: \"hi @ann\" }\n"
        " TextEdit { objectName: \"bare\"; y: 100; width: 600; height: 90; text: \"hi @ann\" } }",
        QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    composer = root->findChild<QQuickItem*>("composer");
    editor.setField(composer);  // as the letter editor's view hands it its field
    bare = root->findChild<QQuickItem*>("bare");
    root->setParentItem(window.contentItem());
    window.resize(600, 200);
    window.show();
    window.grabWindow();
  }

  // Types a letter at the end, then deletes it: two keystrokes.
  void keystrokes(QQuickItem* field) {
    field->forceActiveFocus();
    field->setProperty("cursorPosition", field->property("length"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &back);
  }
};

}  // namespace

std::unique_ptr<Scene> shared;

namespace {

Scene& scene() {
  if (!shared) shared = std::make_unique<Scene>();
  return *shared;
}

void BM_TokenComposerKeystroke(benchmark::State& state) {
  auto& s = scene();
  for (auto _ : state) s.keystrokes(s.composer);
  state.counters["rows"] = s.hints.count();
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TokenComposerKeystroke)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The editor's share of a keystroke: the same two texts handed to it without a field.
void BM_TokenComposerModelInput(benchmark::State& state) {
  auto& s = scene();
  const QString longer = QStringLiteral("hi @anna");
  const QString shorter = QStringLiteral("hi @ann");
  for (auto _ : state) {
    s.editor.input(longer);
    s.editor.input(shorter);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TokenComposerModelInput)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_BareTextEditKeystroke(benchmark::State& state) {
  auto& s = scene();
  for (auto _ : state) s.keystrokes(s.bare);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BareTextEditKeystroke)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.reset();  // while the application still lives
  return 0;
}
