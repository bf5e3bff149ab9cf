// The edits of single letters, media that resolves later and the senders of new arrivals.

#include <QPointer>

#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "features/library/controllers/library_state_controller.h"
#include "features/library/data/arrivals_mark.h"

namespace lyrette {

std::optional<LibraryShare> LibraryStateController::_entry(const QString& id) const {
  for (const LibraryShare& entry : state().entries) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

void LibraryStateController::_update(const QString& id, const Change& change) {
  const QList<LibraryShare>& entries = state().entries;
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&id](const LibraryShare& entry) { return entry.id == id; });
  if (it == entries.end()) return;
  const qsizetype index = it - entries.begin();
  const LibraryShare next = change(*it);
  QHash<QString, LibraryDeparture> departing = state().departing;
  _settle(departing, *it, next);
  _replace([&](LibraryState& s) {
    s.entries[index] = next;
    s.departing = std::move(departing);
  });
}

QCoro::Task<bool> LibraryStateController::_optimistic(
    QString id, Change edit, QString handler, std::function<QCoro::Task<LibraryShare>()> write) {
  QPointer<LibraryStateController> self(this);
  std::optional<Edit> begun;
  if (const auto entry = _entry(id)) {
    begun = _edits.begin(id, edit, *entry);
    _update(id, edit);
  }
  // Made before it is awaited: GCC 12 destroys a capturing lambda twice when it is a temporary
  // of a co_await expression.
  auto task = succeeded(
      handler,
      [this, self, id, begun, handler, write]() -> QCoro::Task<bool> {
        const LibraryShare answer = co_await write();
        if (!self) co_return true;
        const LibraryShare shown =
            begun ? _edits.confirm(*begun, [&answer](const LibraryShare&) { return answer; })
                  : answer;
        _update(id, [&shown](const LibraryShare&) { return shown; });
        logInfo(QStringLiteral("[LibraryStateController] %1 on %2").arg(handler, id));
        if (state().isSearching())
          detach(_readSearch(true), QStringLiteral("LibraryStateController"));
        co_return true;
      },
      [this, self, id, begun](std::exception_ptr, QString) -> QCoro::Task<> {
        if (self && begun) {
          const LibraryShare shown = _edits.refuse(*begun);
          _update(id, [&shown](const LibraryShare&) { return shown; });
        }
        co_return;
      });
  co_return co_await std::move(task);
}

QCoro::Task<bool> LibraryStateController::toggleArchive(QString id) {
  const auto entry = _entry(id);
  if (!entry) co_return false;
  const bool target = !entry->archived;
  auto api = _api;
  auto task = _optimistic(
      id, [target](const LibraryShare& e) { return e.copyWith({.archived = target}); },
      QStringLiteral("toggle archive"),
      [api, id, target] { return api->updateShare(id, target, std::nullopt); });
  co_return co_await std::move(task);
}

QCoro::Task<bool> LibraryStateController::markListened(QString id) {
  const auto entry = _entry(id);
  if (entry && entry->listened) co_return true;
  auto api = _api;
  auto task = _optimistic(
      id, [](const LibraryShare& e) { return e.copyWith({.listened = true}); },
      QStringLiteral("mark listened"),
      [api, id] { return api->updateShare(id, std::nullopt, true); });
  co_return co_await std::move(task);
}

QCoro::Task<bool> LibraryStateController::react(QString id, Reaction reaction,
                                                std::optional<QString> message) {
  const auto entry = _entry(id);
  if (!entry) co_return false;
  const std::optional<QString> note = reactionNoteAfter(message, entry->reactionMessage);
  const QDateTime now = _clock.now().toLocalTime();
  auto api = _api;
  auto task = _optimistic(
      id,
      [reaction, note, now](const LibraryShare& e) {
        return e.copyWith({.reaction = reaction, .reactionMessage = note, .reactedAt = now});
      },
      QStringLiteral("react"),
      [api, id, reaction, note] { return api->reactToShare(id, reaction, note); });
  co_return co_await std::move(task);
}

QCoro::Task<bool> LibraryStateController::resetReaction(QString id) {
  if (!_entry(id)) co_return false;
  auto api = _api;
  auto task = _optimistic(
      id,
      [](const LibraryShare& e) {
        return e.copyWith(
            {.reaction = std::nullopt, .reactionMessage = std::nullopt, .reactedAt = std::nullopt});
      },
      QStringLiteral("reset reaction"), [api, id] { return api->resetShareReaction(id); });
  co_return co_await std::move(task);
}

// --- Media

QCoro::Task<bool> LibraryStateController::retryResolve(QString id) {
  QPointer<LibraryStateController> self(this);
  auto api = _api;
  using Resolved = std::optional<std::pair<Media, Media>>;  // the old item and the answer
  auto resolving = outcome<Resolved>(QStringLiteral("retry resolve"),
                                     [this, api, id]() -> QCoro::Task<Resolved> {
                                       const auto entry = _entry(id);
                                       if (!entry) co_return std::nullopt;
                                       const MediaCore& core = entry->media.core();
                                       if (!core.sourcePlatformId) co_return std::nullopt;
                                       const auto url = core.linkFor(*core.sourcePlatformId);
                                       if (!url) co_return std::nullopt;
                                       const Media old = entry->media;
                                       Media answered = co_await api->resolveMediaUrl(*url);
                                       co_return std::make_pair(old, std::move(answered));
                                     });
  const std::optional<Resolved> resolved = co_await std::move(resolving);
  if (!self || !resolved || !*resolved) co_return false;
  const auto& [old, answered] = **resolved;
  auto waiting = _media.awaitResolved(
      [api](Media media, std::function<bool()> abandoned) {
        return api->awaitMediaReady(std::move(media), std::move(abandoned));
      },
      answered);
  const std::optional<Media> ready = co_await std::move(waiting);
  if (!self || !ready) co_return false;
  _absorbMedia(*ready, old.core().id);
  co_return ready->core().status != MediaStatus::failed;
}

void LibraryStateController::_absorbMedia(const Media& media,
                                          const std::optional<QString>& replacing) {
  const QString& id = media.core().id;
  const auto carries = [&](const LibraryShare& entry) {
    const QString& carried = entry.media.core().id;
    return carried == id || (replacing && carried == *replacing);
  };
  const auto absorbed = [&](const LibraryShare& entry) {
    return carries(entry) ? entry.copyWith({.media = media}) : entry;
  };
  _edits.rebase(absorbed);
  _replace([&](LibraryState& s) {
    for (LibraryShare& entry : s.entries) {
      if (carries(entry)) entry = absorbed(entry);
    }
  });
}

void LibraryStateController::_followMedia(const QList<LibraryShare>& entries) {
  QList<Media> pending;
  for (const LibraryShare& entry : entries) {
    const MediaCore& core = entry.media.core();
    if (core.status == MediaStatus::pending && !_media.hasFollowed(core.id)) pending << entry.media;
  }
  if (pending.isEmpty()) return;
  auto api = _api;
  _media.followPending(
      [api](Media media, std::function<bool()> abandoned) {
        return api->awaitMediaReady(std::move(media), std::move(abandoned));
      },
      pending, [this](const Media& resolved) { _absorbMedia(resolved); });
}

// --- Senders of new arrivals

void LibraryStateController::_offerSenders(const QList<LibraryShare>& list) {
  if (!_shareSuggestions) return;
  QSet<QString> offered;
  for (const LibraryShare& arrival : _arrivals->take(list)) {
    const CorrespondentRef& sender = arrival.from;
    if (sender.id == QLatin1String("me") || sender.deleted || !sender.name) continue;
    if (offered.contains(sender.id)) continue;
    offered.insert(sender.id);
    _shareSuggestions({.id = sender.id, .name = *sender.name, .avatarUrl = sender.avatarUrl});
  }
}

}  // namespace lyrette
