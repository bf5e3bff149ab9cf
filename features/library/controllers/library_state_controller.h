#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "core/data/media/pending_media_follower.h"
#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/departure_clock.h"
#include "core/utils/pending_edits.h"
#include "features/library/controllers/library_state.h"
#include "features/library/data/library_search_query.h"

namespace lyrette {

class ArrivalsMark;
class OrvantaAPI;

// Owns the library: both halves read from the server with their departures, the archive once
// asked for, optimistic edits of single letters, media that resolves later, and the search
// with its suggestions. Handlers run one after another; search, view and sort act at once.
class LibraryStateController : public StateController<LibraryState> {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds searchPause{400};

  // A sender of a new arrival handed to the system's share suggestions.
  struct SenderOffer {
    QString id;
    QString name;
    std::optional<QString> avatarUrl;
    bool received = true;
  };
  // The share suggestions; none on this platform, where the library offers nobody.
  using OfferSender = std::function<void(const SenderOffer&)>;
  using VibeResolver = ParsedLibraryQuery::VibeResolver;

  LibraryStateController(std::shared_ptr<OrvantaAPI> api, std::shared_ptr<ArrivalsMark> arrivals,
                         OfferSender shareSuggestions = {}, Clock& clock = Clock::system(),
                         QObject* parent = nullptr);
  ~LibraryStateController() override;

  // Handlers.
  QCoro::Task<> loadLibrary();
  // Both halves bypassing the cache, and the search when one is active.
  QCoro::Task<> beginVisit();
  // As beginVisit, for pull to refresh; a failure is raised to the caller too.
  QCoro::Task<> refresh();
  // Reads the archive half the first time, or again after it failed.
  QCoro::Task<> ensureArchive();

  // Search and view, at once.
  void search(const QString& text, const QList<LibrarySearchPick>& picks,
              VibeResolver resolveVibes);
  void clearSearch();
  QCoro::Task<> retrySearch();
  void watchSuggestions(bool on);
  void setView(LibraryView view);
  void toggleSortDirection();

  // Edits, shown at once and then written in the handler queue; true when the server accepted.
  QCoro::Task<bool> toggleArchive(QString id);
  // True at once when already listened; an unknown letter still gets the write.
  QCoro::Task<bool> markListened(QString id);
  // No message keeps the previous one, a blank one clears it.
  QCoro::Task<bool> react(QString id, Reaction reaction, std::optional<QString> message = {});
  QCoro::Task<bool> resetReaction(QString id);
  // Resolves the letter's link again; true when the item came back and is not failed.
  QCoro::Task<bool> retryResolve(QString id);

  // Stops the debounce and every departure, then the controller.
  void dispose();

 private:
  using Edit = PendingEdits<LibraryShare>::Edit;
  using Change = std::function<LibraryShare(const LibraryShare&)>;

  QCoro::Task<> _syncLibrary(bool fresh);
  QCoro::Task<> _syncArchive(bool fresh, bool raise, bool prunesKnown = true);
  QCoro::Task<> _syncHalf(bool archived, bool fresh, bool prunesKnown = true);
  QCoro::Task<> _visit(bool searching);
  void _takeHalf(bool archived, const QList<LibraryShare>& list, QSet<QString>& reported,
                 bool prunesKnown);
  // The received entries laid over the list, each in the place of its identifier or appended,
  // under their pending edits; arriving sees each as it will be shown. The list's identifiers
  // are looked up through places (a search answered again and again lays its letters over one
  // list), else through a lookup made for this call. With placed, each received entry's place in
  // the list returned is appended there.
  QList<LibraryShare> _laidOver(QList<LibraryShare> next, const QList<LibraryShare>& received,
                                const std::function<void(const LibraryShare&)>& arriving = {},
                                LibraryEntryIndex* places = nullptr,
                                std::vector<qint32>* placed = nullptr);
  // The received entry under its pending edits, as the row now shows it.
  LibraryShare _underEdits(const LibraryShare& received) const;
  void _rebaseEdits(const QList<LibraryShare>& received);
  void _settle(QHash<QString, LibraryDeparture>& departing, const LibraryShare& previous,
               const LibraryShare& next);
  void _armDeparture(const QString& id);
  void _disarmDeparture(const QString& id);
  void _finishDeparture(const QString& id);

  std::optional<LibraryShare> _entry(const QString& id) const;
  void _update(const QString& id, const Change& change);
  QCoro::Task<bool> _optimistic(QString id, Change edit, QString handler,
                                std::function<QCoro::Task<LibraryShare>()> write);
  void _absorbMedia(const Media& media, const std::optional<QString>& replacing = {});
  void _followMedia(const QList<LibraryShare>& entries);
  void _offerSenders(const QList<LibraryShare>& list);

  void _apply(const LibrarySearchFilters& filters);
  QCoro::Task<> _readSearch(bool fresh = false);
  QCoro::Task<> _readSuggestions();

  void _replace(const std::function<void(LibraryState&)>& change);

  std::shared_ptr<OrvantaAPI> _api;
  std::shared_ptr<ArrivalsMark> _arrivals;
  OfferSender _shareSuggestions;
  Clock& _clock;
  bool _archiveWatched = false;
  DepartureClock _departures;
  PendingEdits<LibraryShare> _edits;
  // The entries' places for search results laid over them, kept while the entries stay.
  LibraryEntryIndex _searchPlaces;
  PendingMediaFollower _media;
  std::unique_ptr<TimerHandle> _searchDebounce;
  quint64 _searchGeneration = 0;
  quint64 _suggestionsGeneration = 0;
  bool _suggesting = false;
};

}  // namespace lyrette
