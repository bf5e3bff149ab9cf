#include "features/library/screen/library_screen_state.h"

#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/people/person_display.h"
#include "core/widgets/toasts/toaster.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/reads/controllers/read_marks_scope.h"
#include "halcy/live/first_content.h"

#include <QQmlEngine>

namespace lyrette {

LibraryScreenState::LibraryScreenState(QQuickItem* parent)
    : QQuickItem(parent), _feed(new LetterFeedController(this)), _rows(new LibraryRowsModel(this)) {
  connect(_feed, &LetterFeedController::geometryChanged, this, &LibraryScreenState::_recountPill);
}

LibraryScreenState::~LibraryScreenState() {
  for (const auto& connection : _connections) disconnect(connection);
}

void LibraryScreenState::componentComplete() {
  QQuickItem::componentComplete();
  _attach();
}

void LibraryScreenState::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange)
    halcy::HalcyFirstContent::holdWhile(this, _block == LibraryBlock::loading);
  if (change == ItemParentHasChanged && isComponentComplete()) _attach();
}

void LibraryScreenState::_attach() {
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _scope = findScope<LibraryScope>(this);
  if (_scope)
    _connections.push_back(
        connect(_scope, &LibraryScope::stateChanged, this, &LibraryScreenState::_rebuild));
  if (auto* marks = findScope<ReadMarksScope>(this))
    _connections.push_back(
        connect(marks, &ReadMarksScope::stateChanged, this, &LibraryScreenState::_recountPill));
  _rebuild();
}

LibraryScopeState* LibraryScreenState::_library() const {
  return _scope && _scope->isReady() ? _scope->scopeState() : nullptr;
}

void LibraryScreenState::_rebuild() {
  const LibraryState state = _scope ? _scope->state() : LibraryState{};
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  _rows->setRows(state, QDateTime::currentDateTime(),
                 [&texts](RelativeDateBucket bucket) { return libraryBucketLabel(bucket, texts); });
  // From the rows just made: the state would look through every entry for one it shows.
  const LibraryBlock block = LibraryBodyChoice::of(state, _rows->count() > 0);
  const bool blockChanged = block != _block;
  _block = block;
  // A start's first content is the rows (or the block that stands for none), not the loader.
  halcy::HalcyFirstContent::holdWhile(this, _block == LibraryBlock::loading);
  if (_seen) _seen->setReporting(state.view == LibraryView::library);
  const bool archive = _scope && state.view == LibraryView::archive;
  const bool viewChanged = archive != _archiveView;
  _archiveView = archive;
  Q_EMIT changed();
  if (blockChanged) Q_EMIT this->blockChanged();
  if (viewChanged) Q_EMIT archiveViewChanged();
  _recountPill();
}

void LibraryScreenState::_recountPill() {
  int count = 0;
  if (_scope) {
    const std::optional<ReadMarksState> marks = ReadMarksScope::maybeStateOf(this);
    // Counted from the rows: this runs for every geometry the feed publishes while it moves.
    if (marks && marks->stateType == StateType::success)
      count = libraryUnseenBeyondTail(
          _scope->state().view, [this](int row) { return _rows->letter(_rows->keys().at(row)); },
          _rows->count(), &marks->marks, _feed->geometry().beyondTail());
  }
  if (count == _pillCount) return;
  _pillCount = count;
  Q_EMIT pillCountChanged();
}

bool LibraryScreenState::sortAscending() const {
  return _scope && _scope->state().sortDirection == LibrarySortDirection::asc;
}

QString LibraryScreenState::searchEmptyText() const {
  const LibrarySearchFilters filters = _scope ? _scope->state().filters : LibrarySearchFilters{};
  return librarySearchEmptyText(filters, LocaleScope::catalogOf(this));
}

void LibraryScreenState::setSeen(SeenAtRest* seen) {
  if (seen == _seen) return;
  _seen = seen;
  if (_seen) {
    const QPointer<LibraryScreenState> self(this);
    _seen->setOnSeen([self](const SeqRanges& ranges) {
      if (!self) return;
      if (auto* marks = ReadMarksScope::maybeScopeControllerOf(self)) marks->seeLibrary(ranges);
    });
    _seen->setReporting(!archiveView());
  }
  Q_EMIT seenChanged();
}

void LibraryScreenState::beginVisit() {
  if (auto* library = _library()) detachQuietly(library->beginVisit(), "library visit");
  if (auto* marks = ReadMarksScope::maybeScopeControllerOf(this)) marks->startRefresh();
}

void LibraryScreenState::resumeHidden() {
  if (auto* library = _library()) detachQuietly(library->refresh(), "library refresh");
  if (auto* marks = ReadMarksScope::maybeScopeControllerOf(this)) marks->startRefresh();
}

QCoro::Task<> LibraryScreenState::refresh() {
  auto* library = _library();
  if (!library) co_return;
  const QPointer<LibraryScreenState> self(this);
  co_await library->refresh();
  if (self) Q_EMIT self->refreshed();
}

void LibraryScreenState::startRefresh() const {
  if (auto* library = _library()) detachQuietly(library->refresh(), "library refresh");
}

void LibraryScreenState::refreshThen(const QJSValue& resolve, const QJSValue& reject) {
  detach(
      [](QPointer<LibraryScreenState> self, QJSValue resolve, QJSValue reject) -> QCoro::Task<> {
        try {
          if (self) co_await self->refresh();
        } catch (const std::exception& error) {
          if (reject.isCallable()) reject.call({QJSValue(QString::fromUtf8(error.what()))});
          co_return;
        }
        if (resolve.isCallable()) resolve.call();
      }(this, resolve, reject),
      "library refresh");
}

void LibraryScreenState::blockSender(const QString& id) {
  if (auto* mail = MailScope::maybeScopeControllerOf(this))
    detach(mail->blockCorrespondent(id), "block sender");
}

void LibraryScreenState::retryLoad() {
  if (auto* library = _library()) detachQuietly(library->loadLibrary(), "library load");
}

void LibraryScreenState::retryArchive() {
  if (auto* library = _library()) detachQuietly(library->retryArchive(), "archive load");
}

void LibraryScreenState::retrySearch() {
  if (auto* library = _library()) detachQuietly(library->retrySearch(), "library search");
}

void LibraryScreenState::prepareSearch() {
  if (_scope) _rows->prepareSearch(_scope->state());
}

void LibraryScreenState::clearSearch() {
  if (auto* library = _library()) library->clearSearch();
  Q_EMIT startOfList();
}

void LibraryScreenState::selectView(bool archive) {
  detach(HapticFeedbackHelper::lightImpact());
  if (auto* library = _library())
    library->setView(archive ? LibraryView::archive : LibraryView::library);
  Q_EMIT startOfList();
}

void LibraryScreenState::toggleSort() {
  detach(HapticFeedbackHelper::lightImpact());
  if (auto* library = _library()) library->toggleSortDirection();
  Q_EMIT startOfList();
}

void LibraryScreenState::sendTrack() {
  if (_ports.openComposer) detach(_ports.openComposer(ComposerIntent{}), "send a track");
}

void LibraryScreenState::openInvites() {
  if (_ports.openInvitesAccept) _ports.openInvitesAccept();
}

const LibraryShare* LibraryScreenState::_letter(const QString& id) const {
  const LibraryState* state = LibraryScope::maybeStateOf(this);
  if (!state) return nullptr;
  for (const LibraryShare& entry : state->entries)
    if (entry.id == id) return &entry;
  return nullptr;
}

ContextMenuActionList LibraryScreenState::cardActions(const QString& id) {
  const LibraryShare* letter = _letter(id);
  if (!letter) return {};
  QList<ContextMenuAction> actions;
  const QPointer<LibraryScreenState> self(this);
  for (const LibraryCardActionEntry& entry :
       libraryTrackActions(*letter, LocaleScope::catalogOf(this))) {
    ContextMenuAction action;
    action.label = entry.label;
    action.glyph = entry.glyph;
    action.action = [self, id, which = int(entry.action)]() -> QCoro::Task<> {
      if (self) self->runAction(id, which);
      co_return;
    };
    actions.append(std::move(action));
  }
  return ContextMenuActionList(std::move(actions));
}

void LibraryScreenState::runAction(const QString& id, int action) {
  const LibraryShare* found = _letter(id);
  if (!found) return;
  const LibraryShare letter = *found;
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  switch (LibraryCardAction(action)) {
    case LibraryCardAction::openIn: {
      // Opening it from the chooser marks it listened.
      const QPointer<LibraryScreenState> self(this);
      detach(chooseMediaPlatform(QPointer<QQuickItem>(this), letter.media,
                                 [self, id] {
                                   if (self) self->markListened(id);
                                 }),
             "open in");
      return;
    }
    case LibraryCardAction::retryResolve: {
      auto* library = _library();
      if (!library) return;
      const ToastSpeaker speaker = ToastSpeaker::of(this);
      const QString failed = texts.libraryRetryResolveFailed();
      detach([](LibraryScopeState* library, QString id, ToastSpeaker speaker,
                QString failed) -> QCoro::Task<> {
        if (!co_await library->retryResolve(id)) speaker.error(failed);
      }(library, id, speaker, failed));
      return;
    }
    case LibraryCardAction::reply: {
      const MailScope* mail = MailScope::maybeScopeControllerOf(this);
      const std::optional<Correspondent> friendOf =
          mail ? mail->state().friendById(letter.from.id) : std::nullopt;
      const LibraryReplyRoute route = libraryReplyRoute(letter, friendOf.has_value());
      if (route.conversation) {
        if (_ports.openConversationReply)
          _ports.openConversationReply(*friendOf, letter.media.core().name.value_or(QString()),
                                       letter.id);
      } else if (_ports.openComposer) {
        detach(_ports.openComposer(route.intent), "reply with a track");
      }
      return;
    }
    case LibraryCardAction::forward:
      if (_ports.openComposer) detach(_ports.openComposer(libraryForwardIntent(letter)), "forward");
      return;
    case LibraryCardAction::archive:
      detach(toggleArchive(id), "archive");
      return;
    case LibraryCardAction::report:
      Q_EMIT reportRequested(id, PersonDisplay::nameOf(letter.from, texts),
                             letter.from.deleted ? QString() : letter.from.id);
      return;
  }
}

QCoro::Task<bool> LibraryScreenState::toggleArchive(QString id) {
  auto* library = _library();
  const LibraryShare* letter = _letter(id);
  if (!library || !letter) co_return false;
  const bool wasArchived = letter->archived;
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  const ToastSpeaker speaker = ToastSpeaker::of(this);
  const QString failed = texts.libraryArchiveError();
  const QString moved = texts.libraryArchivedToast();
  const QString undo = texts.libraryArchiveUndo();
  detach(HapticFeedbackHelper::mediumImpact());
  const bool ok = co_await library->toggleArchive(id);
  if (!ok) {
    speaker.error(failed);
  } else if (!wasArchived) {
    // The library scope outlives the toast's action only while the shell does.
    const QPointer<LibraryScope> scope = _scope;
    speaker.action(undo, moved, [scope, id, speaker, failed] {
      if (!scope || !scope->isReady()) return;
      detach([](LibraryScopeState* library, QString id, ToastSpeaker speaker,
                QString failed) -> QCoro::Task<> {
        if (!co_await library->toggleArchive(id)) speaker.error(failed);
      }(scope->scopeState(), id, speaker, failed));
    });
  }
  co_return ok;
}

void LibraryScreenState::markListened(const QString& id) {
  if (auto* library = _library()) detach(library->markListened(id), "mark listened");
}

void LibraryScreenState::react(const QString& id, const QString& reaction) {
  auto* library = _library();
  if (!library) return;
  const ToastSpeaker speaker = ToastSpeaker::of(this);
  const QString failed = LocaleScope::catalogOf(this).reactionSaveError();
  const std::optional<Reaction> picked = reactionFromToken(EnumToken(reaction));
  detach([](LibraryScopeState* library, QString id, std::optional<Reaction> picked,
            ToastSpeaker speaker, QString failed) -> QCoro::Task<> {
    const bool ok =
        picked ? co_await library->react(id, *picked) : co_await library->resetReaction(id);
    if (!ok) speaker.error(failed);
  }(library, id, picked, speaker, failed));
}

QCoro::Task<bool> LibraryScreenState::saveMessage(QString id, QString text) {
  auto* library = _library();
  const LibraryShare* letter = _letter(id);
  if (!library || !letter || !letter->reaction) co_return false;
  const Reaction reaction = *letter->reaction;
  const ToastSpeaker speaker = ToastSpeaker::of(this);
  const QString failed = LocaleScope::catalogOf(this).reactionSaveError();
  _heldNotes.insert(id, text);
  const QPointer<LibraryScreenState> self(this);
  const bool ok = co_await library->react(id, reaction, text);
  if (ok) {
    if (self) self->_heldNotes.remove(id);
    co_return true;
  }
  if (self) Q_EMIT self->noteRestored(id, text);
  speaker.error(failed);
  co_return false;
}

void LibraryScreenState::sendMessage(const QString& id, const QString& text, const QJSValue& done) {
  detach(
      [](QPointer<LibraryScreenState> self, QString id, QString text,
         QJSValue done) -> QCoro::Task<> {
        const bool ok = self ? co_await self->saveMessage(id, text) : false;
        if (done.isCallable()) done.call({QJSValue(ok)});
      }(this, id, text, done),
      "reaction message");
}

QVariant LibraryScreenState::heldNote(const QString& id) const {
  const auto found = _heldNotes.constFind(id);
  return found == _heldNotes.constEnd() ? QVariant() : QVariant(*found);
}

}  // namespace lyrette
