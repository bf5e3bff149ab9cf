#include "app/gallery/gallery_library_sample.h"

#include "features/library/controllers/library_state_controller.h"
#include "features/library/data/arrivals_mark.h"

namespace lyrette {

namespace {

class SampleController : public LibraryStateController {
 public:
  using LibraryStateController::LibraryStateController;
  void show(LibraryState state) { setState(std::move(state)); }
};

LibraryShare sampleLetter(const QString& id, qint64 seq, const QString& song, const QString& artist,
                          const QString& sender, int minutesAgo, bool archived = false) {
  Track track;
  track.id = "t-" + id;
  track.status = MediaStatus::ready;
  track.name = song;
  track.artistName = artist;
  return LibraryShare{.id = id,
                      .media = track,
                      .from = {.id = "u-" + sender.toLower(), .name = sender},
                      .receivedAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                      .archived = archived,
                      .seq = seq};
}

QList<LibraryShare> sampleLetters() {
  LibraryShare first = sampleLetter("l1", 12, "Night Drive", "Chromatics", "Maya", 7);
  first.note = QStringLiteral("For the long drive home. Turn it up when the bridge comes.");
  first.vibe = Vibe::tenderness;
  LibraryShare second = sampleLetter("l2", 11, "Pink + White", "Frank Ocean", "Sam", 95);
  second.reaction = Reaction::fire;
  second.reactionMessage = QStringLiteral("On repeat all week");
  second.listened = true;
  LibraryShare third = sampleLetter("l3", 10, "Holocene", "Bon Iver", "Jonas", 60 * 26);
  third.vibe = Vibe::peacefulness;
  return {first, second, third};
}

QList<LibraryShare> sampleArchive() {
  LibraryShare today = sampleLetter("a1", 9, "Retrograde", "James Blake", "Maya", 30, true);
  today.reaction = Reaction::good;
  today.reactionMessage = QStringLiteral("That falsetto");
  LibraryShare yesterday =
      sampleLetter("a2", 8, "Motion Sickness", "Phoebe Bridgers", "Sam", 60 * 24 + 5, true);
  LibraryShare week = sampleLetter("a3", 7, "Ivy", "Frank Ocean", "Jonas", 60 * 24 * 4, true);
  week.reaction = Reaction::skip;
  LibraryShare earlier =
      sampleLetter("a4", 6, "Teardrop", "Massive Attack", "Maya", 60 * 24 * 30, true);
  return {today, yesterday, week, earlier};
}

}  // namespace

GalleryLibrarySample::GalleryLibrarySample(QQuickItem* parent) : LibraryScope(parent) {}

void GalleryLibrarySample::componentComplete() {
  LibraryScope::componentComplete();
  auto controller = std::make_unique<SampleController>(nullptr, nullptr);
  SampleController* shown = controller.get();
  connect(shown, &StateControllerBase::stateChanged, this, &LibraryScope::stateChanged);
  scopeState()->setController(std::move(controller), nullptr);

  LibraryState state;
  state.stateType = StateType::success;
  state.archiveType = StateType::success;
  if (_sample == "loaded") {
    state.entries = sampleLetters();
  } else if (_sample == "loading") {
    state.stateType = StateType::loading;
  } else if (_sample == "failed") {
    state.stateType = StateType::failure;
  } else if (_sample == "searchEmpty") {
    state.entries = sampleLetters();
    state.query = QStringLiteral("zz");
    state.picks = {LibrarySearchPick::sender({.id = "u-maya", .name = QString("Maya")})};
    state.filters.q = state.query;
    state.filters.from = {"u-maya"};
    state.found = QSet<QString>{};
    state.searchType = StateType::success;
  } else if (_sample == "archive") {
    state.entries = sampleLetters() + sampleArchive();
    state.view = LibraryView::archive;
  } else if (_sample == "suggestions") {
    state.entries = sampleLetters();
    state.query = QStringLiteral("night");
    state.picks = {LibrarySearchPick::ofStatus(LibraryListenFilter::fresh)};
    state.filters.q = state.query;
    state.filters.status = LibraryListenFilter::fresh;
    state.found = QSet<QString>{"l1"};
    state.searchType = StateType::success;
    state.suggestions.people = {{.id = "u-maya", .name = QString("Maya")},
                                {.id = "u-sam", .name = QString("Sam")}};
    state.suggestions.artists = {"Nightmares on Wax"};
  }
  shown->show(std::move(state));
  Q_EMIT stateChanged();
}

}  // namespace lyrette
