/*
 * Reads the library's halves from the server and merges them into one state. A load, visit or
 * refresh goes through _syncLibrary, which starts a stream of lists for the library half and, once
 * it is watched, for the archive; _syncHalf hands each list to _takeHalf, which lays it over the
 * held entries under pending edits and marks those that left. A mark and its timer go together:
 * _settle may cancel both, and _finishDeparture ends the mark when the timer fires. Changes are
 * stored through _replace, and code resuming after an await checks a QPointer first, since the
 * controller may be gone by then.
 */
#include "features/library/controllers/library_state_controller.h"

#include <QPointer>

#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/logging/logger.h"
#include "features/library/data/arrivals_mark.h"

namespace lyrette {

namespace {

// Awaits a task that is already running and keeps the first failure seen.
QCoro::Task<> noteFailure(QCoro::Task<> task, std::shared_ptr<std::exception_ptr> first) {
  try {
    co_await std::move(task);
  } catch (...) {
    // Swallowed here so that the other task is still awaited; bothOf throws it again at the end.
    if (!*first) *first = std::current_exception();
  }
}

// Both tasks run side by side (QCoro tasks start when made); ends when both have, failing with
// the failure that came first.
QCoro::Task<> bothOf(QCoro::Task<> a, std::optional<QCoro::Task<>> b) {
  // Each watcher holds its own share, so the slot lives as long as either of them.
  auto first = std::make_shared<std::exception_ptr>();
  auto watchA = noteFailure(std::move(a), first);
  std::optional<QCoro::Task<>> watchB;
  if (b) watchB.emplace(noteFailure(std::move(*b), first));
  // The order of awaiting does not pick the failure: if b fails while a still runs, b's is already
  // in the slot and is the one thrown.
  co_await std::move(watchA);
  if (watchB) co_await std::move(*watchB);
  if (*first) std::rethrow_exception(*first);
}

}  // namespace

// The clock is kept by reference and must outlive the controller.
LibraryStateController::LibraryStateController(std::shared_ptr<OrvantaAPI> api,
                                               std::shared_ptr<ArrivalsMark> arrivals,
                                               OfferSender shareSuggestions, Clock& clock,
                                               QObject* parent)
    : StateController(QStringLiteral("LibraryStateController"), LibraryState{}, parent),
      _api(std::move(api)),
      _arrivals(std::move(arrivals)),
      _shareSuggestions(std::move(shareSuggestions)),
      _clock(clock),
      _departures(clock),
      _media(*this) {}

// The owner may have called dispose already, so each step in it has to bear a second call.
LibraryStateController::~LibraryStateController() {
  dispose();
}

void LibraryStateController::dispose() {
  // Timers go before the base is disposed, so that none fires into a controller that has ended.
  _searchDebounce.reset();
  _departures.dispose();
  StateControllerBase::dispose();
}

void LibraryStateController::_replace(const std::function<void(LibraryState&)>& change) {
  // The change works on a copy: state() read inside it still gives the old values.
  LibraryState next = state();
  change(next);
  // Places in lists the state no longer holds serve nothing, and would keep those lists alive.
  if (next.foundPlaces && !next.foundPlaces->serves(next)) next.foundPlaces.reset();
  setState(std::move(next));
}

// --- Loads

QCoro::Task<> LibraryStateController::loadLibrary() {
  QPointer<LibraryStateController> self(this);
  // Made before it is awaited: GCC 12 destroys a capturing lambda twice when it is a temporary
  // of a co_await expression.
  auto task = handle(
      QStringLiteral("load library"),
      [this, self]() -> QCoro::Task<> {
        _replace([](LibraryState& s) { s.stateType = StateType::loading; });
        co_await _syncLibrary(false);
        if (!self) co_return;
        logInfo(QStringLiteral("[LibraryStateController] Loaded %1 entries")
                    .arg(state().entries.size()));
      },
      [this, self](std::exception_ptr, QString) -> QCoro::Task<> {
        if (self) {
          // The load began by setting loading, so success here means a list arrived before the
          // failure, as when a stream gives one list and then fails. Entries held from before also
          // count as success, so a failed reload does not hide them.
          _replace([](LibraryState& s) {
            s.stateType = s.stateType == StateType::success || s.holds() ? StateType::success
                                                                         : StateType::failure;
          });
        }
        co_return;
      });
  co_await std::move(task);
}

QCoro::Task<> LibraryStateController::_visit(bool searching) {
  std::optional<QCoro::Task<>> search;
  // The task runs from here on, so the search made next runs beside it rather than after it.
  auto library = _syncLibrary(true);
  if (searching) search.emplace(_readSearch(true));
  auto both = bothOf(std::move(library), std::move(search));
  co_await std::move(both);
}

QCoro::Task<> LibraryStateController::beginVisit() {
  QPointer<LibraryStateController> self(this);
  auto task = handle(QStringLiteral("begin visit"), [this, self]() -> QCoro::Task<> {
    co_await _visit(state().filters.hasActiveFilters());
    if (!self) co_return;
    logInfo(QStringLiteral("[LibraryStateController] Visit began: %1 entries")
                .arg(state().entries.size()));
  });
  co_await std::move(task);
}

QCoro::Task<> LibraryStateController::refresh() {
  QPointer<LibraryStateController> self(this);
  auto task = rethrowing(QStringLiteral("refresh"), [this, self]() -> QCoro::Task<> {
    co_await _visit(state().isSearching());
    if (!self) co_return;
    logInfo(QStringLiteral("[LibraryStateController] Refreshed %1 entries")
                .arg(state().entries.size()));
  });
  co_await std::move(task);
}

QCoro::Task<> LibraryStateController::_syncLibrary(bool fresh) {
  // With no entries held the flag goes out as false, so a first visit reads just as loadLibrary
  // does.
  const bool passFresh = fresh && !state().entries.isEmpty();
  std::optional<QCoro::Task<>> archive;
  auto library = _syncHalf(false, passFresh);
  // The archive joins only after ensureArchive has asked for it. Its failure fails the whole sync
  // only while the archive is the view shown; otherwise it is reported and the library's result
  // stands.
  if (_archiveWatched)
    archive.emplace(_syncArchive(passFresh, state().view == LibraryView::archive));
  auto both = bothOf(std::move(library), std::move(archive));
  co_await std::move(both);
}

QCoro::Task<> LibraryStateController::_syncArchive(bool fresh, bool raise, bool prunesKnown) {
  QPointer<LibraryStateController> self(this);
  try {
    co_await _syncHalf(true, fresh, prunesKnown);
    // Also covers a stream that ended without giving a list, where _takeHalf never set success.
    if (self) _replace([](LibraryState& s) { s.archiveType = StateType::success; });
  } catch (const std::logic_error&) {
    // Passed on whatever raise says, leaving archiveType as it was.
    throw;
  } catch (...) {
    if (!self || isDisposed()) co_return;
    // An archive read once stays a success when a later read fails.
    _replace([](LibraryState& s) {
      if (s.archiveType != StateType::success) s.archiveType = StateType::failure;
    });
    if (raise) throw;
    reportError(std::current_exception());
  }
}

QCoro::Task<> LibraryStateController::ensureArchive() {
  // A call made while the first read is still loading ends here too, so no second read starts;
  // only a failure opens the way again.
  if (_archiveWatched && state().archiveType != StateType::failure) co_return;
  _archiveWatched = true;
  _replace([](LibraryState& s) { s.archiveType = StateType::loading; });
  // The first read removes nothing it has not reported itself (such as search results).
  co_await _syncArchive(false, false, false);
}

// --- One half

QCoro::Task<> LibraryStateController::_syncHalf(bool archived, bool fresh, bool prunesKnown) {
  QPointer<LibraryStateController> self(this);
  const std::shared_ptr<OrvantaAPI> api = _api;  // the stream may outlive this controller
  // Shared by the lists of this one stream, so a later list can be compared with what earlier ones
  // reported.
  QSet<QString> reported;
  auto lists = api->watchLibrary(archived, std::nullopt, fresh);
  auto it = co_await lists.begin();
  while (it != lists.end()) {
    if (!self || isDisposed()) co_return;
    _takeHalf(archived, *it, reported, prunesKnown);
    co_await ++it;
  }
}

void LibraryStateController::_takeHalf(bool archived, const QList<LibraryShare>& list,
                                       QSet<QString>& reported, bool prunesKnown) {
  if (!archived) _offerSenders(list);
  const LibraryState& current = state();
  // Edited as a copy and stored together with the entries, so that no state shows a mark without
  // its entry's change.
  QHash<QString, LibraryDeparture> departing = current.departing;
  QHash<QString, qsizetype> listed;
  listed.reserve(list.size());
  for (qsizetype i = 0; i < list.size(); ++i) listed.insert(list[i].id, i);

  QList<LibraryShare> next;
  next.reserve(current.entries.size() + list.size());
  // Old places by identifier, from which _settle gets the entry as it was before this list.
  QHash<QString, qsizetype> previous;
  previous.reserve(current.entries.size());
  for (qsizetype i = 0; i < current.entries.size(); ++i) {
    const LibraryShare& entry = current.entries[i];
    previous.insert(entry.id, i);
    // The other half is carried over first, so a letter that changed halves is found and replaced
    // below instead of appearing twice.
    if (entry.archived != archived) next << entry;
  }
  for (const LibraryShare& entry : current.entries) {
    // Listed entries of this half are left out here; _laidOver appends them again, which is
    // harmless as order carries no meaning.
    if (entry.archived != archived || listed.contains(entry.id)) continue;
    next << entry;
    // Without prunesKnown only entries this stream has listed can vanish. Say a search brought X,
    // and the lists are A, B and then A: the first spares X, the second marks B as vanished and
    // still spares X.
    const bool spared = departing.contains(entry.id) || _edits.shown(entry.id).has_value() ||
                        (!prunesKnown && !reported.contains(entry.id));
    if (!spared) {
      // The entry stays in next while it departs; _finishDeparture takes it out.
      departing.insert(entry.id, LibraryDeparture::vanished);
      _armDeparture(entry.id);
    }
  }
  for (const LibraryShare& entry : list) reported.insert(entry.id);

  next = _laidOver(std::move(next), list, [&](const LibraryShare& value) {
    const auto before = previous.constFind(value.id);
    if (before != previous.constEnd()) _settle(departing, current.entries[*before], value);
  });
  _replace([&](LibraryState& s) {
    s.entries = std::move(next);
    s.departing = std::move(departing);
    (archived ? s.archiveType : s.stateType) = StateType::success;
  });
  // Once the list is stored: an item resolved at once lands in it.
  _followMedia(state().entries);
}

QList<LibraryShare> LibraryStateController::_laidOver(
    QList<LibraryShare> next, const QList<LibraryShare>& received,
    const std::function<void(const LibraryShare&)>& arriving, LibraryEntryIndex* places,
    std::vector<qint32>* placed) {
  // Comes before the loop, since _underEdits must show the edits on top of the values just
  // received.
  _rebaseEdits(received);
  LibraryEntryIndex once;
  LibraryEntryIndex& index = places ? *places : once;
  // The places of the list as given; entries appended meanwhile are found by their own lookup.
  const QList<LibraryShare> given = next;
  QHash<QString, qsizetype> appended;
  for (const LibraryShare& entry : received) {
    const LibraryShare value = _underEdits(entry);
    if (arriving) arriving(value);
    qsizetype at = index.placeOf(given, value.id);
    // Catches an identifier received twice: with three entries given, a new one is appended at 3,
    // and its repeat finds 3 here and adds nothing.
    if (at < 0) at = appended.value(value.id, -1);
    // at() reads without detaching, whereas writing through next[at] copies a shared list.
    if (at >= 0) {
      // An answer that brings nothing new leaves the list shared with the state's, so that
      // the screen knows its letters again without comparing them.
      if (!(next.at(at) == value)) next[at] = value;
    } else {
      at = next.size();
      appended.insert(value.id, at);
      next << value;
    }
    // The place stays right to the end, because the list only grows at its back.
    if (placed) placed->push_back(qint32(at));
  }
  return next;
}

void LibraryStateController::_rebaseEdits(const QList<LibraryShare>& received) {
  if (_edits.isEmpty()) return;
  QHash<QString, const LibraryShare*> byId;
  for (const LibraryShare& entry : received) byId.insert(entry.id, &entry);
  // An edit whose letter was not received keeps its confirmed value. The pointers in byId reach
  // into received and hold only during this call.
  _edits.rebase([&byId](const LibraryShare& confirmed) {
    const auto it = byId.constFind(confirmed.id);
    return it == byId.constEnd() ? confirmed : **it;
  });
}

LibraryShare LibraryStateController::_underEdits(const LibraryShare& received) const {
  if (_edits.isEmpty()) return received;
  return _edits.shown(received.id).value_or(received);
}

// --- Departures

void LibraryStateController::_settle(QHash<QString, LibraryDeparture>& departing,
                                     const LibraryShare& previous, const LibraryShare& next) {
  const auto mark = departing.constFind(next.id);
  const bool marked = mark != departing.constEnd();
  const bool movingOut = marked && *mark == LibraryDeparture::movedOut;
  // While a move is under way the entry already carries its new half.
  const bool baseline = movingOut ? !previous.archived : previous.archived;
  // For a letter going from library to archive, the baseline is the library both when the move is
  // first seen and while it is marked. A further list with it archived therefore changes nothing,
  // and one with it back in the library cancels the move. A vanished letter received again in its
  // own half loses its mark the same way.
  if (next.archived == baseline) {
    if (departing.remove(next.id) > 0) _disarmDeparture(next.id);
    return;
  }
  // Overwrites a vanished mark, so when the running timer fires the entry is kept in its new half
  // instead of removed.
  if (!movingOut) departing.insert(next.id, LibraryDeparture::movedOut);
  // A vanished mark's timer keeps running.
  if (!marked) _armDeparture(next.id);
}

void LibraryStateController::_armDeparture(const QString& id) {
  // The identifier is captured by value, as the caller's reference may be gone when the timer
  // fires.
  _departures.arm(id, [this, id] {
    if (!isDisposed()) _finishDeparture(id);
  });
}

void LibraryStateController::_disarmDeparture(const QString& id) {
  _departures.disarm(id);
}

void LibraryStateController::_finishDeparture(const QString& id) {
  const auto mark = state().departing.constFind(id);
  if (mark == state().departing.constEnd()) return;
  // Read before _replace, which swaps out the state that mark points into.
  const bool vanished = *mark == LibraryDeparture::vanished;
  _replace([&](LibraryState& s) {
    s.departing.remove(id);
    if (vanished) s.entries.removeIf([&id](const LibraryShare& entry) { return entry.id == id; });
  });
}

}  // namespace lyrette
