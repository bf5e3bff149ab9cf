#include "features/mail/screen/mail_screen_state.h"

#include "core/app/date_format.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/push/push_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/moderation/moderation_views.h"
#include "core/widgets/toasts/toaster.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/reads/controllers/read_marks_scope.h"
#include "halcy/live/first_content.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>

namespace lyrette {

namespace {

const QString context = QStringLiteral("[MailScreen]");

QCoro::Task<> refreshing(QPointer<MailScope> mail, QJSValue resolve, QJSValue reject) {
  QString failure;
  try {
    if (mail) {
      auto reading = mail->refresh();
      co_await std::move(reading);
    }
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  // The refresh control logs and shows a failure itself.
  if (failure.isNull()) {
    resolve.call();
  } else {
    reject.call({failure});
  }
}

QCoro::Task<> enabling(QPointer<MailScreenState> screen, PushStateController* push,
                       ToastSpeaker speaker, const AppLocalizations* catalog) {
  auto asking = push->enable();
  const std::optional<PushStatus> status = co_await std::move(asking);
  if (!screen || !screen->parentItem()) co_return;
  const OfferOutcome outcome = notifyOfferOutcomeOf(status, *catalog);
  if (outcome.error) {
    speaker.error(outcome.text);
  } else {
    speaker.notice([text = outcome.text](const AppLocalizations&) { return text; });
  }
}

}  // namespace

MailScreenState::MailScreenState(QQuickItem* parent)
    : QQuickItem(parent), _offers(new BlockOffers(this)) {
  new AncestorWatch(
      this, [this] { resolveScopes(); }, this);
}

MailScreenState::~MailScreenState() {
  for (const auto& connection : _connections) disconnect(connection);
}

void MailScreenState::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange && _frameWait) {
    // The rest of the rows wait for the new window's frame.
    stopAwaitingFrame();
    if (data.window) awaitDrawnFrame();
  }
  if (change == ItemSceneChange)
    halcy::HalcyFirstContent::holdWhile(this, _page == MailPage::loading);
  if (change == ItemParentHasChanged || change == ItemSceneChange) resolveScopes();
}

void MailScreenState::awaitDrawnFrame() {
  if (_frameWait || !window()) return;
  // Queued: once the frame is out (and from the threaded render loop's own thread).
  _frameWait = connect(
      window(), &QQuickWindow::afterRendering, this,
      [this] {
        if (!_frameWait) return;
        stopAwaitingFrame();
        recompute();
      },
      Qt::QueuedConnection);
}

void MailScreenState::stopAwaitingFrame() {
  disconnect(_frameWait);
  _frameWait = {};
}

void MailScreenState::setShellPort(MailShellPort* port) {
  if (port == _port) return;
  disconnect(_portConnection);
  _port = port;
  if (port) {
    port->setContext(this);
    _portConnection =
        connect(port, &MailShellPort::pagesChanged, this, &MailScreenState::recompute);
  }
  Q_EMIT portChanged();
  recompute();
}

void MailScreenState::setMasterDetail(bool masterDetail) {
  if (masterDetail == _masterDetail) return;
  _masterDetail = masterDetail;
  recompute();
}

void MailScreenState::resolveScopes() {
  auto* mail = findScope<MailScope>(this);
  // A page covered by another one may be taken out of the tree for a while: it keeps the
  // scopes it had. (isNull: the scope may be in the middle of its destruction here, where
  // reading it as a MailScope is not allowed.)
  if (!mail && !_mail.isNull()) return;
  auto* readMarks = findScope<ReadMarksScope>(this);
  auto* library = findScope<LibraryScope>(this);
  auto* push = findScope<PushScope>(this);
  auto* locale = findScope<LocaleScope>(this);
  if (mail == _mail && readMarks == _readMarks && library == _library && push == _push &&
      locale == _locale)
    return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _mail = mail;
  _readMarks = readMarks;
  _library = library;
  _push = push;
  _locale = locale;
  // The rows' texts are the catalogue's.
  if (locale)
    _connections.push_back(
        connect(locale, &LocaleScope::textsChanged, this, &MailScreenState::recompute));
  for (QQuickItem* scope : {static_cast<QQuickItem*>(mail), static_cast<QQuickItem*>(readMarks),
                            static_cast<QQuickItem*>(library), static_cast<QQuickItem*>(push)}) {
    if (!scope) continue;
    _connections.push_back(connect(scope, SIGNAL(stateChanged()), this,
                                   scope == library ? SLOT(libraryChanged()) : SLOT(recompute())));
    // Feature scopes also tell when their controller is made.
    if (scope->metaObject()->indexOfSignal("controllerChanged()") >= 0) {
      _connections.push_back(connect(scope, SIGNAL(controllerChanged()), this, SLOT(recompute())));
    }
  }
  recompute();
}

namespace {

std::optional<MailNewsLibrary> newsLibraryOf(const QQuickItem* item) {
  const LibraryState* shown = LibraryScope::maybeStateOf(item);
  if (!shown) return std::nullopt;
  return MailNewsLibrary{shown->stateType, shown->entries};
}

}  // namespace

void MailScreenState::libraryChanged() {
  if (!MailNewsLibrary::same(newsLibraryOf(this), _newsLibrary)) recompute();
}

void MailScreenState::recompute() {
  const MailState state = _sample ? _sample->state : _mail ? _mail->state() : MailState{};
  _newsLibrary = newsLibraryOf(this);
  const MailNews news(_newsLibrary, ReadMarksScope::maybeStateOf(this));
  const std::optional<QString> openId = _sample                  ? _sample->openId
                                        : _masterDetail && _port ? _port->openConversationId()
                                                                 : std::nullopt;
  const AppLocalizations& catalog = LocaleScope::catalogOf(this);
  const ClockFormat clock = ClockFormat::of(catalog, false);
  // The stamps and the times the list formatted with them are kept until the language, the
  // convention, the day or the zone's offset changes.
  const QDateTime now = Clock::system().now();
  if (!_stamps || !_stamps->holdsFor(catalog, clock, now)) {
    auto stamps = std::make_shared<const CalendarStamps>(CalendarStamps::list(catalog, clock, now));
    _stamps = stamps;
    _rows.setStampOf([stamps](const QDateTime& time) { return stamps->of(time); });
  }
  // A friend's texts are made when a view reads them.
  _rows.setCatalog(&catalog);
  // A list filled from empty is given only the rows its first frame can show, and the rest
  // once that frame is drawn (or with the next change): ten thousand friends cost more to place
  // than the few in view to draw.
  const bool firstRows = window() && _rows.count() == 0;
  const std::size_t shown = firstRows ? firstFrameRows : SIZE_MAX;
  MailRowPlacing placing = placeMailRows(state, news, openId, catalog, shown, &_search);
  // While filtering, the places are the matches (the first ones).
  const bool anyMatches = placing.size() > 0;
  if (placing.size() == shown) {
    awaitDrawnFrame();
  } else {
    stopAwaitingFrame();
  }
  _self = std::move(placing.self);
  _selfTime = _self && _self->timeAt ? _stamps->of(*_self->timeAt) : QString();
  _rows.setRows(std::move(placing));

  _page = mailPageOf(state);
  // A start's first content is the list (or what stands for it), not its loader.
  halcy::HalcyFirstContent::holdWhile(this, _page == MailPage::loading);
  _layout = mailListLayoutOf(state, anyMatches);
  const std::optional<PushState> push = _sample ? _sample->push : PushScope::maybeStateOf(this);
  _offerShown = _layout.offer && notifyOfferShows(push);
  _offerBusy = push && push->busy;
  _query = state.query;
  Q_EMIT changed();
}

void MailScreenState::showSample(const MailState& state, const std::optional<PushState>& push,
                                 const std::optional<QString>& openId) {
  _sample = Sample{state, push, openId};
  recompute();
}

void MailScreenState::retry() {
  if (_mail) detach(_mail->loadMail(), context);
}

void MailScreenState::refresh(const QJSValue& resolve, const QJSValue& reject) {
  detach(refreshing(_mail, resolve, reject), context);
}

void MailScreenState::startRefresh() {
  if (_mail && _mail->controller()) _mail->controller()->startRefresh();
}

void MailScreenState::search(const QString& text) {
  if (_mail) _mail->search(text);
}

void MailScreenState::prepareSearch() {
  const MailState state = _sample ? _sample->state : _mail ? _mail->state() : MailState{};
  _search.prepare(state.friends);
  _rows.prepareMany();
}

void MailScreenState::clearSearch() {
  if (_mail) _mail->clearSearch();
}

int MailScreenState::searchKey(int key, bool fieldHasText, bool repeat) const {
  return int(mailSearchKeyOf(key, fieldHasText, repeat));
}

QVariant MailScreenState::selfRow() const {
  return _self ? QVariant::fromValue(*_self) : QVariant::fromValue(nullptr);
}

void MailScreenState::openSelf() {
  if (_self) open(_self->id);
}

const MailRow* MailScreenState::rowOf(const QString& id) const {
  if (_self && _self->id == id) return &*_self;
  return _rows.rowOf(id);
}

void MailScreenState::open(const QString& id) {
  const MailRow* row = rowOf(id);
  if (row && _port) _port->openConversation(row->correspondent);
}

void MailScreenState::sendTrack(const QString& id) {
  const MailRow* row = rowOf(id);
  if (row && _port) _port->sendTrackTo(row->correspondent);
}

void MailScreenState::openInvites(int door) {
  if (_port) _port->openInvitesSheet(MailShellPort::InvitesDoor(door));
}

MailActionPorts MailScreenState::actionPorts() {
  return mailActionPortsOf(this, _mail, _port, _offers);
}

QList<ContextMenuAction> MailScreenState::actionsFor(const QString& id) {
  const MailRow* row = rowOf(id);
  if (!row) return {};
  const Correspondent correspondent = row->correspondent;
  const QPointer<MailShellPort> port = _port;
  return correspondentActions(actionPorts(), correspondent, [port, correspondent] {
    if (port) port->sendTrackTo(correspondent);
  });
}

ContextMenuActionList MailScreenState::contextActionsOf(const QString& id) {
  return ContextMenuActionList(actionsFor(id));
}

void MailScreenState::runBlockOffer(int token, const QJSValue& resolve) {
  _offers->run(token, resolve);
}

void MailScreenState::enableNotifications() {
  PushStateController* push = PushScope::maybeControllerOf(this);
  if (!push) return;
  detach(enabling(QPointer<MailScreenState>(this), push, ToastSpeaker::of(this),
                  &LocaleScope::catalogOf(this)),
         context);
}

void MailScreenState::dismissOffer() {
  if (PushStateController* push = PushScope::maybeControllerOf(this)) {
    detach(push->dismissOffer(), context);
  }
}

void MailScreenState::beginVisit() {
  if (_mail && _mail->controller()) _mail->controller()->startBeginVisit();
  if (auto* marks = ReadMarksScope::maybeScopeControllerOf(this)) marks->startRefresh();
}

void MailScreenState::resumeHidden() {
  if (_mail && _mail->controller()) _mail->controller()->startResync();
  if (auto* marks = ReadMarksScope::maybeScopeControllerOf(this)) marks->startRefresh();
}

int MailScreenState::searchRequested() {
  if (!_mail || _mail->state().friends.isEmpty()) return 0;
  if (_port && !_port->rootIsCurrent()) {
    _port->resetToRoot();
    return 2;
  }
  return 1;
}

}  // namespace lyrette
