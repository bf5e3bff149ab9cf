#include "features/mail/conversation/screen/conversation_screen_state.h"

#include "core/app/app_exit.h"
#include "core/app/date_format.h"
#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/models/person_name.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/script_await.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/conversation/data/reading_places.h"
#include "features/mail/conversation/screen/letter_facts.h"
#include "features/mail/conversation/screen/thread_letter_actions.h"
#include "features/reads/controllers/read_marks_scope.h"

#include <QQmlEngine>
#include <QTimer>

namespace lyrette {

namespace {

const QString context = QStringLiteral("[ConversationScreen]");

QCoro::Task<> rememberBeforeExit(QPointer<ConversationScreenState> screen) {
  if (screen) co_await screen->rememberPlace();
}

}  // namespace

ConversationScreenState::ConversationScreenState(QQuickItem* parent)
    : QQuickItem(parent),
      _feed(new LetterFeedController(this)),
      _rows(new ConversationItemListModel(this)),
      _floatingDay(new FloatingDayModel(this)),
      _offers(new BlockOffers(this)) {
  _floatingDay->setController(_feed);
  // The floating day answers from the current build's maps.
  _floatingDay->setAnswers({.labelOf = [this](qint64 seq) -> std::optional<QString> {
                              const std::optional<int> index = _page.indexOfSeq(seq);
                              if (!index) return std::nullopt;
                              return _dayText(_page.letters().at(*index).timestamp);
                            },
                            .opensDay = [this](qint64 seq) { return _page.opensDayOfSeq(seq); },
                            .headerBelow =
                                [this](qint64 seq) {
                                  return _page.headerBelow(seq, _readingRules
                                                                    ? _readingRules->unreadFrom()
                                                                    : std::nullopt);
                                }});
  _page.onHighlightChanged = [this] {
    _rowsChanged();
    Q_EMIT changed();
  };
  connect(_feed, &LetterFeedController::geometryChanged, this,
          &ConversationScreenState::_updateJump);
  connect(_feed, &LetterFeedController::idleChanged, this, [this] {
    if (_readingRules) _readingRules->onResting(_feed->isIdle());
  });
}

ConversationScreenState::~ConversationScreenState() {
  _dispose();
}

void ConversationScreenState::_dispose() {
  if (_disposed) return;
  _disposed = true;
  *_alive = false;
  _exit.reset();
  // The place is read at once; it is written after the page has gone.
  detachQuietly(rememberPlace(), context);
  _releaseComposeHere();
  _page.dispose();
  _floatingDay->dispose();
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _feed->dispose();
}

QVariant ConversationScreenState::correspondentValue() const {
  return QVariant::fromValue(_correspondent);
}

void ConversationScreenState::setCorrespondent(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<Correspondent>()) return;
  const Correspondent next = value.value<Correspondent>();
  // A screen serves one person.
  if (!_correspondent.id.isEmpty() && next.id != _correspondent.id) return;
  _correspondent = next;
  Q_EMIT correspondentChanged();
}

QString ConversationScreenState::title() const {
  if (_correspondent.isSelf) return LocaleScope::catalogOf(this).mailSelfTitle();
  return PersonName::shown(_correspondent.name, _correspondent.username);
}

void ConversationScreenState::setConversation(ConversationScope* scope) {
  if (scope == _conversation) return;
  _conversation = scope;
  _attach();
  Q_EMIT scopesChanged();
}

void ConversationScreenState::setComposer(ComposerScope* scope) {
  if (scope == _composer) return;
  _composer = scope;
  Q_EMIT scopesChanged();
}

void ConversationScreenState::setSeen(SeenAtRest* seen) {
  if (seen == _seen) return;
  _seen = seen;
  if (_seen) {
    const QPointer<ConversationScreenState> self(this);
    _seen->setOnSeen([self](const SeqRanges& ranges) {
      if (self) self->_onSeen(ranges);
    });
  }
  Q_EMIT scopesChanged();
}

void ConversationScreenState::setReply(std::optional<QString> mediaName, QString shareId) {
  if (shareId.isEmpty()) return;
  _reply = std::make_pair(std::move(mediaName), std::move(shareId));
}

void ConversationScreenState::setVisiting(bool visiting) {
  if (visiting == _visiting) return;
  _visiting = visiting;
  Q_EMIT visitingChanged();
  Q_EMIT changed();
}

void ConversationScreenState::setFieldHeight(double height) {
  if (qFuzzyCompare(height + 1, _fieldHeight + 1)) return;
  _fieldHeight = height;
  Q_EMIT insetsChanged();
  // The opening waits for the field's height.
  _rebuild();
}

void ConversationScreenState::setBottomChrome(double height) {
  if (qFuzzyCompare(height + 1, _bottomChrome + 1)) return;
  _bottomChrome = height;
  Q_EMIT insetsChanged();
}

QString ConversationScreenState::unreadFrom() const {
  return _readingRules ? _readingRules->unreadFrom().value_or(QString()) : QString();
}

QString ConversationScreenState::jumpReaction() const {
  return _jump.reaction ? enumNameText(*_jump.reaction) : QString();
}

void ConversationScreenState::componentComplete() {
  QQuickItem::componentComplete();
  _attach();
  // Started after the first frame, once the scopes around are built.
  const QPointer<ConversationScreenState> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->_start();
  });
}

void ConversationScreenState::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged && isComponentComplete()) _attach();
  // A page leaving its window is being closed: its feed lets go of the last layout next.
  if (change == ItemSceneChange && !data.window && _started && !_disposed)
    detachQuietly(rememberPlace(), context);
}

void ConversationScreenState::_attach() {
  if (_disposed || !isComponentComplete()) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  if (_conversation)
    _connections.push_back(connect(_conversation, &ConversationScope::stateChanged, this,
                                   &ConversationScreenState::_rebuild));
  if (auto* marks = findScope<ReadMarksScope>(this))
    _connections.push_back(
        connect(marks, &ReadMarksScope::stateChanged, this, &ConversationScreenState::_rebuild));
  if (auto* locale = findScope<LocaleScope>(this))
    _connections.push_back(connect(locale, &LocaleScope::textsChanged, this,
                                   &ConversationScreenState::_localeChanged));
  _rebuild();
}

void ConversationScreenState::_rowsChanged() {
  _rowCache.clear();
  Q_EMIT rowsChanged();
}

void ConversationScreenState::_localeChanged() {
  if (_disposed) return;
  // Day labels, clock times, vibe words and the self thread's title are the catalogue's.
  _dayTexts.clear();
  _clockFormat.reset();
  _rowsChanged();
  _floatingDay->answersChanged();
  Q_EMIT correspondentChanged();
}

ConversationReading& ConversationScreenState::_reading() {
  if (!_readingRules) {
    // Without a preference store (the gallery) nothing is remembered or restored.
    try {
      _places = std::make_unique<ReadingPlaces>(DependencyInherited::of(this).localStorage.get());
    } catch (const ScopeError&) {
      _places.reset();
    }
    const QPointer<LetterFeedController> feed(_feed);
    _readingRules = std::make_unique<ConversationReading>(
        ConversationReading::Setup{_correspondent.id, _correspondent.isSelf, _reply.has_value()},
        _places.get(), [feed](const FeedPlacement& placement) {
          if (feed) feed->place(placement);
        });
  }
  return *_readingRules;
}

QString ConversationScreenState::newestKey() const {
  return _page.letters().isEmpty() ? QString() : _page.letters().first().id;
}

ConversationState ConversationScreenState::_state() const {
  if (_sample) return *_sample;
  return _conversation ? _conversation->state() : ConversationState{};
}

std::optional<ReadMarksState> ConversationScreenState::_marks() const {
  if (_correspondent.isSelf) return std::nullopt;
  if (_sample) return _sampleMarks;
  return ReadMarksScope::maybeStateOf(this);
}

QString ConversationScreenState::_dayText(const QDateTime& time) const {
  const QDate day = time.date();
  auto it = _dayTexts.constFind(day);
  if (it == _dayTexts.constEnd())
    it = _dayTexts.insert(
        day, DateFormatter(Clock::system()).dayHeader(time, LocaleScope::catalogOf(this)));
  return *it;
}

void ConversationScreenState::_rebuild() {
  if (_disposed) return;
  _dayTexts.clear();
  _clockFormat.reset();
  const ConversationState state = _state();
  _page.setLetters(state.items, _correspondent.isSelf);
  _rows->setItems(state.items);
  if (!state.items.isEmpty()) {
    const bool first = _block != ConversationBlock::Letters;
    _block = ConversationBlock::Letters;
    _reading().decideOpening(state.items, _marks(), _fieldHeight);
    // A thread shown without an opening placement starts at its tail.
    if (first && !_feed->pending()) _feed->place(FeedPlacement::tail());
  } else if (state.hasData()) {
    _block = ConversationBlock::Empty;
  } else if (state.stateType == StateType::failure) {
    _block = ConversationBlock::Error;
  } else {
    _block = ConversationBlock::Loading;
  }
  _rowsChanged();
  Q_EMIT changed();
  _updateJump();
}

void ConversationScreenState::_updateJump() {
  JumpToLatest jump;
  if (!_page.letters().isEmpty())
    jump = _reading().jumpToLatest(_page.letters(), _feed->geometry(), _marks(), inChain());
  if (jump == _jump) return;
  _jump = jump;
  Q_EMIT jumpChanged();
}

void ConversationScreenState::_start() {
  if (_disposed || _started || _sample) return;
  _started = true;
  _exit = std::make_unique<AppExitListener>(
      [self = QPointer<ConversationScreenState>(this)] { return rememberBeforeExit(self); });
  if (!_ports.barShowsMail || _ports.barShowsMail()) _claimComposeHere();
  if (auto* marks = ReadMarksScope::maybeScopeControllerOf(this))
    marks->seeConversation(_correspondent.id, SeqRanges{});
  if (_conversation && _conversation->isBuilt()) {
    detach(
        [](QPointer<ConversationScreenState> self,
           QPointer<ConversationScope> scope) -> QCoro::Task<> {
          co_await scope->opened();
          if (!self || self->_disposed) co_return;
          self->_reading().setLoaded();
          self->_rebuild();
        }(this, _conversation),
        context);
  }
  if (_reply && _composer && _composer->controller()) {
    _composer->controller()->setReplyTo(_reply->first, _reply->second);
    Q_EMIT focusFieldRequested();
  }
}

const ConversationItem* ConversationScreenState::letterOf(const QString& id) const {
  const std::optional<int> index = _page.indexOf(id);
  return index ? &_page.letters().at(*index) : nullptr;
}

const ThreadRow* ConversationScreenState::threadRow(const QString& id) const {
  if (const auto cached = _rowCache.constFind(id); cached != _rowCache.constEnd()) return &*cached;
  const std::optional<int> index = _page.indexOf(id);
  if (!index) return nullptr;
  const AppLocalizations& texts = LocaleScope::catalogOf(this);
  if (!_clockFormat) _clockFormat = ClockFormat::of(texts, false);
  const ThreadRowSetting setting{
      .selfThread = _correspondent.isSelf,
      .correspondentTitle = title(),
      .unreadFrom = _readingRules ? _readingRules->unreadFrom() : std::nullopt,
      .texts = texts,
      .clock = *_clockFormat,
      .dayText = [this](const QDateTime& time) { return _dayText(time); },
  };
  return &*_rowCache.insert(id, threadRowOf(_page, *index, setting));
}

ThreadLetterActions ConversationScreenState::_actionsFor(const ConversationItem& letter) {
  const ThreadLetterWiring wiring = _page.wiringOf(_page.indexOf(letter.id).value_or(0));
  const QPointer<ConversationScreenState> self(this);
  const QString id = letter.id;
  ThreadLetterActions actions;
  if (wiring.canReact)
    actions.react = [self, id] {
      if (self) self->openReactionSheet(id);
    };
  actions.reply = [self, id] {
    if (self) self->replyTo(id);
  };
  if (wiring.canForward)
    actions.forward = [self, id] {
      if (self) self->forward(id);
    };
  actions.openChain = [self, id] {
    if (self) self->enterChain(id);
  };
  actions.report = [self, id]() -> ContextMenuAction {
    if (!self) return {};
    return reportAction(self->_mailPorts(), ReportTargetKind::share, self->_correspondent.id,
                        PersonName::shown(self->_correspondent.name, self->_correspondent.username),
                        id);
  };
  return actions;
}

ContextMenuActionList ConversationScreenState::letterActions(const QString& id) {
  const ConversationItem* letter = letterOf(id);
  if (!letter || !_page.inChain(*letter)) return {};
  return ContextMenuActionList(threadLetterMenu(
      *letter, _correspondent.isSelf, _actionsFor(*letter), LocaleScope::catalogOf(this)));
}

MailActionPorts ConversationScreenState::_mailPorts() {
  MailActionPorts ports =
      mailActionPortsOf(this, MailScope::maybeScopeControllerOf(this), nullptr, _offers);
  // Blocking the person closes this conversation.
  const QPointer<ConversationScreenState> self(this);
  ports.openConversationId = [self]() -> std::optional<QString> {
    if (!self || self->_disposed) return std::nullopt;
    return self->_correspondent.id;
  };
  ports.resetMailSpace = [self] {
    if (self) self->back();
  };
  return ports;
}

ContextMenuActionList ConversationScreenState::capsuleActions() {
  if (inChain() || _correspondent.isSelf) return {};
  const QPointer<ConversationScreenState> self(this);
  return ContextMenuActionList(correspondentActions(_mailPorts(), _correspondent, [self] {
    if (self) Q_EMIT self->focusFieldRequested();
  }));
}

void ConversationScreenState::openReactionSheet(const QString& id) {
  const ConversationItem* letter = letterOf(id);
  if (!letter || isSentLetter(*letter) || _correspondent.isSelf) return;
  detach(HapticFeedbackHelper::lightImpact());
  Q_EMIT reactionSheetRequested(id);
}

void ConversationScreenState::replyTo(const QString& id) {
  const ConversationItem* letter = letterOf(id);
  if (!letter) return;
  if (_composer && _composer->controller())
    _composer->controller()->setReplyTo(letter->media.core().name, letter->id);
  Q_EMIT focusFieldRequested();
}

void ConversationScreenState::forward(const QString& id) {
  const ConversationItem* letter = letterOf(id);
  if (!letter || !_ports.openComposer) return;
  ComposerIntent intent;
  intent.media = letter->media;
  intent.mediaLocked = true;
  intent.originShareId = letter->id;
  detach(
      [](QPointer<ConversationScreenState> self, ConversationScreenPorts ports,
         ComposerIntent intent) -> QCoro::Task<> {
        co_await ports.openComposer(std::move(intent));
        if (!self || self->_disposed || !self->_conversation || !self->_conversation->controller())
          co_return;
        self->_conversation->controller()->startRefresh();
      }(this, _ports, std::move(intent)),
      context);
}

void ConversationScreenState::enterChain(const QString& id) {
  const ConversationItem* letter = letterOf(id);
  if (!letter) return;
  const std::optional<QString> root = letter->rootId ? letter->rootId : letter->replyToShareId;
  const ConversationPage::ChainStep step = _page.enterChain(*letter);
  if (step == ConversationPage::ChainStep::nothing) return;
  detach(HapticFeedbackHelper::lightImpact());
  _rowsChanged();
  Q_EMIT changed();
  _updateJump();
  if (step != ConversationPage::ChainStep::entered || !root) return;
  const QPointer<LetterFeedController> feed(_feed);
  detach(_page.revealLetter(*root,
                            [feed](int index) -> QCoro::Task<> {
                              if (feed) co_await feed->revealTask(index);
                            }),
         context);
}

void ConversationScreenState::exitChain() {
  if (!_page.exitChain()) return;
  detach(HapticFeedbackHelper::lightImpact());
  _rowsChanged();
  Q_EMIT changed();
  _updateJump();
}

bool ConversationScreenState::leaveChain() {
  if (!inChain()) return false;
  exitChain();
  return true;
}

void ConversationScreenState::jumpToLatest() {
  detach(HapticFeedbackHelper::lightImpact());
  _feed->toTail();
}

void ConversationScreenState::retry() {
  if (_conversation && _conversation->isBuilt()) detach(_conversation->loadConversation(), context);
}

QJSValue ConversationScreenState::refresh() {
  // The refresh control shows a failure itself.
  return scriptPromise(qmlEngine(this), [](QPointer<ConversationScope> scope) -> QCoro::Task<> {
    if (scope && scope->isBuilt()) co_await scope->refresh();
  }(_conversation));
}

void ConversationScreenState::scrolled(double offset) {
  if (_reading().onScroll(offset)) _updateJump();
}

void ConversationScreenState::fieldSent() {
  const QPointer<ConversationScreenState> self(this);
  const QPointer<LetterFeedController> feed(_feed);
  AfterSendPorts ports;
  ports.mounted = [self] { return self && !self->_disposed; };
  ports.toTail = [feed] {
    if (feed) feed->toTail();
  };
  ports.resync = [self] {
    if (auto* mail = self ? MailScope::maybeScopeControllerOf(self) : nullptr)
      detachQuietly(mail->resync(), context);
  };
  ports.refresh = [self]() -> QCoro::Task<> {
    if (self && self->_conversation && self->_conversation->isBuilt())
      co_await self->_conversation->refresh();
  };
  ports.resetLetter = [self] {
    if (self && self->_composer && self->_composer->controller())
      self->_composer->controller()->resetLetter();
  };
  detach(ConversationPage::fieldSent(std::move(ports)), context);
}

void ConversationScreenState::takeLink(const QString& link) {
  if (_composer && _composer->controller()) detach(_composer->controller()->setUrl(link), context);
}

void ConversationScreenState::back() {
  if (_ports.back) _ports.back();
}

void ConversationScreenState::beginVisit() {
  if (_conversation && _conversation->controller()) _conversation->controller()->startRefresh();
  _claimComposeHere();
}

void ConversationScreenState::endVisit() {
  detachQuietly(rememberPlace(), context);
  _releaseComposeHere();
}

void ConversationScreenState::_claimComposeHere() {
  if (!_ports.holdComposeHere) return;
  const QPointer<ConversationScreenState> self(this);
  ComposeHereSlot slot;
  slot.focus = [self] {
    if (self) Q_EMIT self->focusFieldRequested();
  };
  slot.takeLink = [self](const QString& link) {
    if (self) self->takeLink(link);
  };
  slot.to = [self]() -> std::optional<QString> {
    if (!self) return std::nullopt;
    return self->title();
  };
  slot.at = this;
  _ports.holdComposeHere(std::move(slot));
  _holdsComposeHere = true;
}

void ConversationScreenState::_releaseComposeHere() {
  if (!_holdsComposeHere || !_ports.releaseComposeHere) return;
  _holdsComposeHere = false;
  _ports.releaseComposeHere();
}

void ConversationScreenState::markListened(const QString& id) {
  const ConversationItem* letter = letterOf(id);
  if (!letter || isSentLetter(*letter)) return;
  if (auto* library = LibraryScope::maybeScopeControllerOf(this))
    detachQuietly(library->markListened(id), context);
}

void ConversationScreenState::_onSeen(const SeqRanges& ranges) {
  auto* marks = ReadMarksScope::maybeScopeControllerOf(this);
  if (!marks || _correspondent.id.isEmpty()) return;
  marks->seeConversation(_correspondent.id, ranges,
                         ConversationReading::seenReactions(_page.letters(), ranges));
}

QCoro::Task<> ConversationScreenState::rememberPlace() {
  if (!_readingRules) return []() -> QCoro::Task<> { co_return; }();
  return _readingRules->rememberPlace(_feed->geometry());
}

void ConversationScreenState::showSample(ConversationState state,
                                         std::optional<ReadMarksState> marks) {
  _sample = std::move(state);
  _sampleMarks = std::move(marks);
  _rebuild();
}

}  // namespace lyrette
