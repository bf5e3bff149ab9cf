// The search, its suggestions and the view switch: these act at once, beside the handler queue.

#include <QPointer>

#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "features/library/controllers/library_state_controller.h"

namespace lyrette {

namespace {

const QString kContext = QStringLiteral("LibraryStateController");

}  // namespace

void LibraryStateController::search(const QString& text, const QList<LibrarySearchPick>& picks,
                                    VibeResolver resolveVibes) {
  if (isDisposed()) return;
  // Only typing waits; a change of chips, or a text that becomes blank, applies at once.
  const bool debounced = picks == state().picks && !text.trimmed().isEmpty();
  _replace([&](LibraryState& s) {
    s.query = text;
    s.picks = picks;
  });
  _searchDebounce.reset();
  auto apply = [this, text, picks, resolveVibes = std::move(resolveVibes)] {
    _apply(LibrarySearchQueryParser::parse(text).toFilters(picks, resolveVibes));
  };
  if (!debounced) {
    apply();
    return;
  }
  _searchDebounce = _clock.schedule(searchPause, [this, apply = std::move(apply)] {
    // The handle owns this closure, so it stays set until the next search or clear.
    const auto run = apply;
    if (!isDisposed()) run();
  });
}

void LibraryStateController::_apply(const LibrarySearchFilters& filters) {
  if (isDisposed()) return;
  if (filters != state().filters) {
    _replace([&](LibraryState& s) { s.filters = filters; });
    detach(_readSearch(), kContext);
  }
  if (_suggesting) detach(_readSuggestions(), kContext);
}

QCoro::Task<> LibraryStateController::_readSearch(bool fresh) {
  QPointer<LibraryStateController> self(this);
  const quint64 generation = ++_searchGeneration;
  const auto current = [&] { return self && !isDisposed() && generation == _searchGeneration; };
  if (!state().filters.hasActiveFilters()) {
    _replace([](LibraryState& s) {
      s.found.reset();
      s.searchType = StateType::idle;
    });
    co_return;
  }
  _replace([](LibraryState& s) { s.searchType = StateType::loading; });
  const std::shared_ptr<OrvantaAPI> api = _api;
  try {
    auto lists = api->watchLibrary(state().view == LibraryView::archive, state().filters, fresh);
    auto it = co_await lists.begin();
    while (it != lists.end()) {
      if (!current()) co_return;
      const QList<LibraryShare>& list = *it;
      std::vector<qint32> placed;
      placed.reserve(size_t(list.size()));
      QList<LibraryShare> next = _laidOver(state().entries, list, {}, &_searchPlaces, &placed);
      QSet<QString> found;
      found.reserve(list.size());
      // The screen reads the found letters at their places rather than by identifier.
      std::vector<qint32> places;
      places.reserve(placed.size());
      for (qsizetype i = 0; i < list.size(); ++i) {
        const qsizetype before = found.size();
        found.insert(list[i].id);
        // An identifier answered twice has one place.
        if (found.size() != before) places.push_back(placed[size_t(i)]);
      }
      _replace([&](LibraryState& s) {
        s.entries = std::move(next);
        s.setFound(std::move(found), std::move(places));
        s.searchType = StateType::success;
      });
      _followMedia(list);
      co_await ++it;
    }
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
    if (!current()) co_return;
    _replace(
        [](LibraryState& s) { s.searchType = s.found ? StateType::success : StateType::failure; });
    reportError(std::current_exception());
  }
}

QCoro::Task<> LibraryStateController::_readSuggestions() {
  QPointer<LibraryStateController> self(this);
  const quint64 generation = ++_suggestionsGeneration;
  const auto current = [&] {
    return self && !isDisposed() && generation == _suggestionsGeneration;
  };
  const std::shared_ptr<OrvantaAPI> api = _api;
  const QString text = LibrarySearchQueryParser::parse(state().query).text.value_or(QString());
  try {
    auto answers =
        api->watchLibrarySuggestions(state().view == LibraryView::archive, state().filters, text);
    auto it = co_await answers.begin();
    while (it != answers.end()) {
      if (!current()) co_return;
      const LibrarySuggestions& suggestions = *it;
      _replace([&](LibraryState& s) { s.suggestions = suggestions; });
      co_await ++it;
    }
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
    if (current()) reportError(std::current_exception());
  }
}

void LibraryStateController::watchSuggestions(bool on) {
  _suggesting = on;
  if (on) {
    detach(_readSuggestions(), kContext);
  } else {
    ++_suggestionsGeneration;  // a read in flight stops at its next answer
  }
}

QCoro::Task<> LibraryStateController::retrySearch() {
  co_await _readSearch(true);
}

void LibraryStateController::clearSearch() {
  _searchDebounce.reset();
  ++_searchGeneration;
  _replace([](LibraryState& s) {
    s.query.clear();
    s.picks.clear();
    s.filters = {};
    s.found.reset();
    s.searchType = StateType::idle;
  });
  if (_suggesting) detach(_readSuggestions(), kContext);
}

void LibraryStateController::setView(LibraryView view) {
  if (view == state().view) return;
  _replace([view](LibraryState& s) {
    s.view = view;
    s.found.reset();
  });
  if (view == LibraryView::archive) detach(ensureArchive(), kContext);
  if (state().filters.hasActiveFilters()) detach(_readSearch(), kContext);
  if (_suggesting) detach(_readSuggestions(), kContext);
}

void LibraryStateController::toggleSortDirection() {
  _replace([](LibraryState& s) {
    s.sortDirection = s.sortDirection == LibrarySortDirection::desc ? LibrarySortDirection::asc
                                                                    : LibrarySortDirection::desc;
  });
}

}  // namespace lyrette
