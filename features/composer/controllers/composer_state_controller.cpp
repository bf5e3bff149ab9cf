#include "features/composer/controllers/composer_state_controller.h"

#include "core/data/sources/remote/api_error.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"
#include "features/composer/data/composer_api.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"
#include "features/composer/data/track_not_in_catalog_exception.h"
#include "net_middleware/exceptions.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace lyrette {

namespace {

const QString logTag = QStringLiteral("[ComposerStateController] ");

bool isApiStatus(const std::exception_ptr& failure, int status) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiError& e) {
    return e.status() == status;
  } catch (...) {
    return false;
  }
}

}  // namespace

ComposerStateController::ComposerStateController(std::shared_ptr<ComposerApi> api,
                                                 std::shared_ptr<SendCounts> counts,
                                                 std::shared_ptr<ComposerDrafts> drafts,
                                                 ComposerIntent intent, Clock& clock,
                                                 QObject* parent)
    : StateController(QStringLiteral("ComposerStateController"), ComposerState{}, parent),
      _api(std::move(api)),
      _counts(std::move(counts)),
      _drafts(std::move(drafts)),
      _intent(std::move(intent)),
      _clock(clock) {}

ComposerStateController::~ComposerStateController() {
  dispose();
}

void ComposerStateController::_replace(ComposerState next) {
  if (isDisposed() || next == state()) return;
  setState(std::move(next));
  _onDraftChanged();
  _onSlot();
}

// ---- Opening

QCoro::Task<> ComposerStateController::init() {
  QPointer<ComposerStateController> self(this);
  if (!_started) {
    _started = true;
    Body<void> open = [this] { return _open(); };
    co_await handle(QStringLiteral("open"), open);
    if (!self || isDisposed()) co_return;
    if (_intent.url) {
      // Its failure shows in the state.
      detach(
          [](QPointer<ComposerStateController> owner, QString link, bool quiet) -> QCoro::Task<> {
            try {
              if (owner) co_await owner->_setUrl(link, quiet);
            } catch (const std::logic_error&) {
              throw;
            } catch (...) {
            }
          }(self, *_intent.url, _intent.fromClipboard));
    }
    _opened = true;
    // From here on every reload of the references follows the shelf again.
    if (_slotEmpty()) _shelfStarted = true;
  }
  co_await loadReferences();
}

QCoro::Task<> ComposerStateController::_open() {
  QPointer<ComposerStateController> self(this);
  ComposerState opened = state();
  opened.stateType = StateType::loading;
  opened.media = _intent.media;
  opened.mediaLocked = _intent.mediaLocked;
  opened.selectedRecipientIds =
      _intent.recipientId ? QStringList{*_intent.recipientId} : QStringList{};
  opened.selfSelected = _intent.toSelf;
  opened.newPersonSelected = false;
  opened.recipientsLocked = _intent.recipientsLocked;
  opened.invites = !_intent.shared;
  opened.replyToShareId = _intent.replyToShareId;
  opened.replyToMediaName = _intent.replyToMediaName;
  _replace(opened);
  _draftBaseline = _draftText(state());

  const auto draft = co_await _drafts->load(_intent);
  if (!self || isDisposed()) co_return;
  if (draft) {
    ComposerState restored = state();
    if (!restored.mediaLocked && draft->media) restored.media = draft->media;
    restored.vibe = draft->vibe;
    restored.note = draft->note;
    if (!restored.recipientsLocked) {
      QStringList ids = draft->recipientIds;
      if (_intent.recipientId && !ids.contains(*_intent.recipientId)) ids << *_intent.recipientId;
      restored.selectedRecipientIds = ids;
      restored.selfSelected = draft->selfSelected || _intent.toSelf;
      restored.newPersonSelected = draft->newPersonSelected;
    }
    _replace(restored);
  }
  _draftSaved = _draftText(state());
  _draftArmed = true;
}

// ---- Drafts

ComposerDraft ComposerStateController::_draftPayload(const ComposerState& from) const {
  ComposerDraft draft;
  if (!from.mediaLocked) draft.media = from.media;
  draft.vibe = from.vibe;
  draft.note = from.note;
  if (!from.recipientsLocked) {
    draft.recipientIds = from.selectedRecipientIds;
    draft.selfSelected = from.selfSelected;
    draft.newPersonSelected = from.newPersonSelected;
  }
  return draft;
}

std::string ComposerStateController::_draftText(const ComposerState& from) const {
  return _draftPayload(from).toJson().dump();
}

void ComposerStateController::_onDraftChanged() {
  if (!_draftWatching || !_draftArmed || state().sent) return;
  _draftTimer = _clock.schedule(draftDelay, [this] {
    _draftTimer.reset();
    _flushDraft();
  });
}

void ComposerStateController::_flushDraft() {
  if (!_draftArmed || state().sent) return;
  const ComposerDraft payload = _draftPayload(state());
  const std::string text = payload.toJson().dump();
  if (text == _draftSaved) return;
  _draftSaved = text;
  if (text == _draftBaseline) {
    detach(_drafts->clear(_intent), logTag + QStringLiteral("clear draft"));
  } else {
    detach(_drafts->save(_intent, payload), logTag + QStringLiteral("save draft"));
  }
}

// ---- People

template <typename T>
QCoro::Task<bool> ComposerStateController::_follow(QCoro::AsyncGenerator<T> stream,
                                                   std::function<bool()> current,
                                                   std::function<void(const T&)> onValue,
                                                   std::function<void()> onFailure) {
  QPointer<ComposerStateController> self(this);
  try {
    auto it = co_await stream.begin();
    while (it != stream.end()) {
      if (!current()) co_return false;
      onValue(*it);
      co_await ++it;
    }
    co_return true;
  } catch (const std::logic_error&) {
    throw;  // a programming error is not a failed follow
  } catch (...) {
    if (!self || !current()) co_return false;
    reportError(std::current_exception());
    if (onFailure) onFailure();
  }
  co_return false;
}

QCoro::Task<> ComposerStateController::loadReferences() {
  QPointer<ComposerStateController> self(this);
  if (isDisposed()) co_return;
  const int generation = ++_referencesGeneration;
  std::function<bool()> current = [self, generation] {
    return self && !self->isDisposed() && self->_referencesGeneration == generation;
  };
  if (_shelfStarted) _readShelf(current);
  if (state().recipients.isEmpty()) {
    ComposerState loading = state();
    loading.stateType = StateType::loading;
    _replace(loading);
  }
  std::optional<CorrespondentsResponse> latest;
  std::function<void(const CorrespondentsResponse&)> onBook =
      [&](const CorrespondentsResponse& response) {
        latest = response;
        _onBook(response);
      };
  std::function<void()> onFailure = [this] {
    if (!state().recipients.isEmpty()) return;
    ComposerState failed = state();
    failed.stateType = StateType::failure;
    _replace(failed);
  };
  auto stream = _api->watchCorrespondents();
  const bool ended =
      co_await _follow<CorrespondentsResponse>(std::move(stream), current, onBook, onFailure);
  if (!current()) co_return;
  // A cached list may lack a new friend: prune only against the last list of a complete read.
  if (ended && latest) _prune(*latest);
  logInfo(logTag +
          QStringLiteral("References loaded: %1 recipients").arg(state().recipients.size()));
}

// ---- The suggestions shelf

bool ComposerStateController::_slotEmpty() const {
  const ComposerState& now = state();
  return !now.mediaLocked && !now.media && !now.isResolvingMedia;
}

void ComposerStateController::_onSlot() {
  if (!_opened || _shelfStarted || isDisposed() || !_slotEmpty()) return;
  _shelfStarted = true;
  QPointer<ComposerStateController> self(this);
  const int generation = _referencesGeneration;
  _readShelf([self, generation] {
    return self && !self->isDisposed() && self->_referencesGeneration == generation;
  });
}

void ComposerStateController::_readShelf(std::function<bool()> current) {
  std::function<void(const QList<LibraryShare>&)> onLibrary =
      [this](const QList<LibraryShare>& entries) {
        ComposerState next = state();
        next.libraryPicks.clear();
        for (const LibraryShare& entry : entries) {
          if (entry.isInLibrary()) next.libraryPicks << entry;
        }
        _replace(next);
      };
  detach(_follow<QList<LibraryShare>>(_api->watchLibrary(), current, onLibrary),
         QStringLiteral("ComposerStateController shelf"));
  detach(_followLastfm(current), QStringLiteral("ComposerStateController Last.fm"));
}

QCoro::Task<> ComposerStateController::_followLastfm(std::function<bool()> current) {
  QPointer<ComposerStateController> self(this);
  try {
    auto connections = _api->watchLastfmConnection();
    auto connection = co_await connections.begin();
    while (connection != connections.end()) {
      if (!current()) co_return;
      if (!(*connection).connected) {
        if (!state().recentTracks.isEmpty()) {
          ComposerState next = state();
          next.recentTracks.clear();
          _replace(next);
        }
      } else {
        try {
          auto lists = _api->watchLastfmRecentTracks();
          auto tracks = co_await lists.begin();
          while (tracks != lists.end()) {
            if (!current()) co_return;
            ComposerState next = state();
            next.recentTracks = *tracks;
            _replace(next);
            co_await ++tracks;
          }
        } catch (const std::logic_error&) {
          throw;
        } catch (const std::exception& e) {
          logWarning(logTag + QStringLiteral("Last.fm recent tracks unavailable: %1")
                                  .arg(QString::fromUtf8(e.what())),
                     currentStack());
        }
        if (!self || !current()) co_return;
      }
      co_await ++connection;
    }
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    logWarning(
        logTag + QStringLiteral("Last.fm shelf unavailable: %1").arg(QString::fromUtf8(e.what())),
        currentStack());
  }
}

void ComposerStateController::_onBook(const CorrespondentsResponse& response) {
  QList<Correspondent> friends = response.friends;
  std::stable_sort(friends.begin(), friends.end(),
                   [this](const Correspondent& a, const Correspondent& b) {
                     return _counts->of(a.id) > _counts->of(b.id);
                   });
  ComposerState next = state();
  next.stateType = StateType::success;
  next.recipients = friends;
  next.recipients.append(response.self);
  _replace(next);
}

void ComposerStateController::_prune(const CorrespondentsResponse& latest) {
  if (state().recipientsLocked) return;
  QSet<QString> ids;
  for (const auto& person : latest.friends) ids.insert(person.id);
  ComposerState next = state();
  next.selectedRecipientIds.removeIf([&](const QString& id) { return !ids.contains(id); });
  _replace(next);
}

// ---- Edits

void ComposerStateController::setNote(const QString& text) {
  ComposerState next = state();
  next.note = text;
  _replace(next);
}

void ComposerStateController::setVibe(std::optional<Vibe> vibe) {
  ComposerState next = state();
  next.vibe = vibe;
  _replace(next);
}

void ComposerStateController::setReplyTo(std::optional<QString> mediaName,
                                         std::optional<QString> shareId) {
  ComposerState next = state();
  next.replyToMediaName = std::move(mediaName);
  next.replyToShareId = std::move(shareId);
  _replace(next);
}

void ComposerStateController::toggleSelf() {
  if (state().recipientsLocked) return;
  ComposerState next = state();
  next.selfSelected = !next.selfSelected;
  _replace(next);
}

void ComposerStateController::toggleRecipient(const QString& friendId) {
  if (state().recipientsLocked) return;
  ComposerState next = state();
  if (!next.selectedRecipientIds.removeOne(friendId)) next.selectedRecipientIds.append(friendId);
  _replace(next);
}

void ComposerStateController::toggleNewPerson() {
  if (state().recipientsLocked || !state().invites) return;
  ComposerState next = state();
  next.newPersonSelected = !next.newPersonSelected;
  _replace(next);
}

void ComposerStateController::resetLetter() {
  ++_mediaGeneration;
  ComposerState next = _searchDropped(QString());
  if (!next.mediaLocked) next.media.reset();
  next.isResolvingMedia = false;
  next.vibe.reset();
  next.note.clear();
  next.replyToShareId.reset();
  next.replyToMediaName.reset();
  next.previousSends.clear();
  next.libraryOpen = false;
  next.sent = false;
  next.error = nullptr;
  _replace(next);
  _draftSaved = _draftText(state());
}

// ---- Sending

QCoro::Task<std::optional<SendResult>> ComposerStateController::submit() {
  if (isDisposed() || !state().letterReady() || !state().hasRecipient()) co_return std::nullopt;
  QPointer<ComposerStateController> self(this);
  ComposerState submitting = state();
  submitting.isSubmitting = true;
  _replace(submitting);

  std::optional<SendResult> result;
  Body<void> send = [this, self, &result]() -> QCoro::Task<> {
    const ComposerState& now = state();
    if (!now.media || now.media->core().status == MediaStatus::failed || now.recipientCount() < 1) {
      ComposerState idle = state();
      idle.isSubmitting = false;
      _replace(idle);
      co_return;
    }
    ComposerSubmission submission;
    submission.mediaId = now.media->core().id;
    submission.recipientIds = now.selectedRecipientIds;
    submission.toSelf = now.selfSelected;
    submission.toNewPerson = now.newPersonSelected;
    submission.vibe = now.vibe;
    const QString note = now.note.trimmed();
    if (!note.isEmpty()) submission.note = note;
    submission.replyToShareId = now.replyToShareId;
    submission.originShareId = _intent.originShareId;

    auto api = _api;
    const SendResult sent = co_await api->sendShares(submission);
    result = sent;
    if (!self || isDisposed()) co_return;  // sent all the same; nobody is left to tell
    ComposerState done = state();
    done.isSubmitting = false;
    done.sent = true;
    _replace(done);
    _draftTimer.reset();
    detach(_counts->add(submission.recipientIds), logTag + QStringLiteral("count sends"));
    detach(_drafts->clear(_intent), logTag + QStringLiteral("clear draft"));
    logInfo(logTag + QStringLiteral("Sent %1 shares").arg(sent.shareIds.size()));
  };
  ErrorCallback failed = [self](std::exception_ptr error, QString) -> QCoro::Task<> {
    if (self) {
      ComposerState idle = self->state();
      idle.isSubmitting = false;
      self->_replace(idle);
      // A send that timed out or lost its connection may have reached the server all the
      // same: the item's earlier sends are read again, so that one the server kept shows (as
      // the note of an earlier send) before the letter is sent twice.
      if (netmw::isTransportFailure(error) && idle.media) {
        detach(self->_refreshSendHistory(idle.media->core().id),
               QStringLiteral("ComposerStateController sends"));
      }
    }
    co_return;
  };
  co_await handle(QStringLiteral("submit"), send, failed);
  co_return result;
}

// ---- The music item and the search

ComposerState ComposerStateController::_searchDropped(std::optional<QString> query) {
  ++_searchGeneration;
  ComposerState next = state();
  if (query) next.query = *query;
  next.searchResults.clear();
  next.isSearching = false;
  next.searchSettled = false;
  return next;
}

QCoro::Task<> ComposerStateController::setUrl(QString link) {
  return _setUrl(std::move(link), false);
}

QCoro::Task<> ComposerStateController::_setUrl(QString link, bool quiet) {
  if (isDisposed() || state().mediaLocked) co_return;
  QPointer<ComposerStateController> self(this);
  const int generation = ++_mediaGeneration;
  ComposerState resolving = state();
  resolving.isResolvingMedia = true;
  resolving.error = nullptr;
  _replace(resolving);

  std::exception_ptr refused;
  Body<void> resolve = [this, self, link, generation]() -> QCoro::Task<> {
    auto api = _api;
    std::optional<Media> media;
    try {
      media = co_await api->resolveMediaUrl(link);
    } catch (const std::logic_error&) {
      throw;
    } catch (...) {
      if (!self || _mediaGeneration != generation) co_return;  // a newer choice won
      throw;
    }
    if (!self || isDisposed() || _mediaGeneration != generation) co_return;
    _lastResolved = std::pair(media->core().id, link);
    _takeMedia(*media);
    logInfo(logTag +
            QStringLiteral("Resolved media from url (%1)").arg(enumNameText(media->core().status)));
  };
  ErrorCallback failed = [self, quiet, &refused](std::exception_ptr failure,
                                                 QString) -> QCoro::Task<> {
    refused = failure;
    if (self) {
      ComposerState shown = self->state();
      shown.isResolvingMedia = false;
      shown.error = quiet && isApiStatus(failure, 422) ? nullptr : failure;
      self->_replace(shown);
    }
    co_return;
  };
  co_await handle(QStringLiteral("set url"), resolve, failed);
  if (refused) std::rethrow_exception(refused);
}

void ComposerStateController::_takeMedia(const Media& media) {
  ComposerState next = _searchDropped(QString());
  next.media = media;
  next.isResolvingMedia = false;
  next.previousSends.clear();
  next.error = nullptr;
  _replace(next);
  _followSlot(media);
}

bool ComposerStateController::_holds(const QString& mediaId) const {
  return !isDisposed() && state().media && state().media->core().id == mediaId;
}

void ComposerStateController::_followSlot(const Media& media) {
  detach(_refreshSendHistory(media.core().id), QStringLiteral("ComposerStateController sends"));
  if (media.core().status == MediaStatus::pending) {
    detach(_followMediaResolution(media), QStringLiteral("ComposerStateController media"));
  }
}

QCoro::Task<> ComposerStateController::_refreshSendHistory(QString mediaId) {
  QPointer<ComposerStateController> self(this);
  try {
    auto lists = _api->watchMediaSends(mediaId);
    auto sends = co_await lists.begin();
    while (sends != lists.end()) {
      // Only the current item's sends are shown; a late list of an earlier one ends the follow.
      if (!self || !_holds(mediaId)) co_return;
      ComposerState next = state();
      next.previousSends = *sends;
      _replace(next);
      co_await ++sends;
    }
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    logWarning(
        logTag + QStringLiteral("Send history unavailable: %1").arg(QString::fromUtf8(e.what())),
        currentStack());
  }
}

QCoro::Task<> ComposerStateController::_followMediaResolution(Media media) {
  QPointer<ComposerStateController> self(this);
  const QString mediaId = media.core().id;
  std::function<bool()> abandoned = [self, mediaId] { return !self || !self->_holds(mediaId); };
  try {
    const Media answer = co_await _api->awaitMediaReady(std::move(media), abandoned);
    if (abandoned()) co_return;
    ComposerState next = state();
    next.media = answer;
    _replace(next);
    logInfo(
        logTag +
        QStringLiteral("Media %1 resolved to %2").arg(mediaId, enumNameText(answer.core().status)));
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    logWarning(logTag + QStringLiteral("Failed to follow media resolution: %1")
                            .arg(QString::fromUtf8(e.what())),
               currentStack());
  }
}

void ComposerStateController::setQuery(const QString& text) {
  const QString query = text.trimmed();
  if (query == state().query) return;
  _replace(_searchDropped(query));
}

QCoro::Task<> ComposerStateController::search(QString text) {
  if (isDisposed()) co_return;
  QPointer<ComposerStateController> self(this);
  const QString query = text.trimmed();
  setQuery(query);
  if (query.size() < 2 || state().libraryOpen) co_return;
  const int generation = ++_searchGeneration;
  ComposerState searching = state();
  searching.isSearching = true;
  searching.searchSettled = false;
  _replace(searching);
  QList<TrackSearchResult> found;
  auto api = _api;
  try {
    found = co_await api->searchTracks(query);
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    logWarning(logTag + QStringLiteral("Search failed: %1").arg(QString::fromUtf8(e.what())));
  }
  if (!self || isDisposed() || _searchGeneration != generation) co_return;
  ComposerState settled = state();
  settled.searchResults = found;
  settled.isSearching = false;
  settled.searchSettled = true;
  _replace(settled);
}

void ComposerStateController::clearSearch() {
  const ComposerState& now = state();
  if (now.query.isEmpty() && now.searchResults.isEmpty() && !now.isSearching) {
    ++_searchGeneration;
    return;
  }
  _replace(_searchDropped(QString()));
}

void ComposerStateController::dismissTrackError() {
  if (!state().error) return;
  ComposerState next = state();
  next.error = nullptr;
  _replace(next);
}

QCoro::Task<> ComposerStateController::pickSearchResult(TrackSearchResult result) {
  return setUrl(result.resolveUrl());
}

void ComposerStateController::pickFromLibrary(const LibraryShare& entry) {
  if (isDisposed() || state().mediaLocked) return;
  ++_mediaGeneration;
  _takeMedia(entry.media);
}

QCoro::Task<std::optional<QString>> ComposerStateController::pickRecentTrack(
    LastfmRecentTrack track) {
  if (isDisposed() || state().mediaLocked || state().busyRecentUrl) co_return std::nullopt;
  QPointer<ComposerStateController> self(this);
  const int generation = ++_mediaGeneration;
  const QString query = track.searchQuery();
  ComposerState busy = state();
  busy.busyRecentUrl = track.url;
  busy.isResolvingMedia = false;
  busy.error = nullptr;
  _replace(busy);

  QList<TrackSearchResult> found;
  auto api = _api;
  try {
    found = co_await api->searchTracks(query);
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    logWarning(logTag +
               QStringLiteral("Recent track lookup failed: %1").arg(QString::fromUtf8(e.what())));
    if (!self || isDisposed()) co_return std::nullopt;
    ComposerState failed = state();
    failed.busyRecentUrl.reset();
    if (_mediaGeneration == generation) failed.error = std::current_exception();
    _replace(failed);
    co_return std::nullopt;
  }
  if (!self || isDisposed()) co_return std::nullopt;
  ComposerState idle = state();
  idle.busyRecentUrl.reset();
  _replace(idle);
  if (_mediaGeneration != generation) co_return std::nullopt;
  if (found.size() == 1) {
    try {
      co_await setUrl(found.first().resolveUrl());
    } catch (const std::logic_error&) {
      throw;
    } catch (...) {
      // The state shows it.
    }
    co_return std::nullopt;
  }
  if (found.isEmpty()) {
    ComposerState missing = state();
    missing.error = std::make_exception_ptr(TrackNotInCatalogException());
    _replace(missing);
    co_return std::nullopt;
  }
  ComposerState several = _searchDropped(query);
  several.searchResults = found;
  several.searchSettled = true;
  _replace(several);
  co_return query;
}

std::optional<QString> ComposerStateController::_retryUrlOf(const Media& media) const {
  if (_lastResolved && _lastResolved->first == media.core().id) return _lastResolved->second;
  if (media.core().sourcePlatformId) return media.core().linkFor(*media.core().sourcePlatformId);
  return std::nullopt;
}

QCoro::Task<> ComposerStateController::retryMediaResolve() {
  const auto& media = state().media;
  if (isDisposed() || !media || media->core().status != MediaStatus::failed) co_return;
  const auto link = _retryUrlOf(*media);
  if (!link) co_return;
  ComposerState cleared = state();
  cleared.media.reset();
  _replace(cleared);
  try {
    co_await setUrl(*link);
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
    // The state shows it.
  }
}

void ComposerStateController::clearTrack() {
  if (isDisposed() || state().mediaLocked) return;
  ++_mediaGeneration;
  ComposerState next = state();
  next.media.reset();
  next.isResolvingMedia = false;
  next.previousSends.clear();
  next.error = nullptr;
  _replace(next);
}

void ComposerStateController::setLibraryOpen(bool open) {
  if (open == state().libraryOpen) return;
  ComposerState next = _searchDropped();
  next.libraryOpen = open;
  _replace(next);
}

// ---- Disposal

void ComposerStateController::dispose() {
  if (isDisposed()) return;
  _draftTimer.reset();
  _draftWatching = false;
  _flushDraft();
  StateControllerBase::dispose();
}

}  // namespace lyrette
