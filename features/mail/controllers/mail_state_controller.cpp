#include "features/mail/controllers/mail_state_controller.h"

#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QCoroAsyncGenerator>
#include <QPointer>

namespace lyrette {

namespace {

void logMail(const QString& text) {
  logInfo(QStringLiteral("[MailStateController] ") + text);
}

}  // namespace

MailStateController::MailStateController(std::shared_ptr<OrvantaAPI> api, Clock& clock,
                                         QObject* parent)
    : StateController(QStringLiteral("MailStateController"), MailState{}, parent),
      _api(std::move(api)),
      _departures(clock) {
  connect(this, &StateControllerBase::stateChanged, this, &MailStateController::_updateModels);
}

MailStateController::~MailStateController() {
  dispose();
}

void MailStateController::dispose() {
  _departures.dispose();
  StateControllerBase::dispose();
}

QCoro::Task<> MailStateController::_syncMail(bool fresh) {
  const QPointer<MailStateController> self(this);
  const std::shared_ptr<OrvantaAPI> api = _api;
  auto stream = api->watchCorrespondents(fresh && state().hasData());
  auto it = co_await stream.begin();
  while (self && it != stream.end()) {
    _takeList(*it);
    co_await ++it;
  }
}

void MailStateController::_takeList(const CorrespondentsResponse& response) {
  QHash<QString, Correspondent> received;
  for (const Correspondent& row : response.friends) received.insert(row.id, row);
  // The server's rows become the confirmed values of the pin edits still in flight.
  _pins.rebase([&received](const Correspondent& confirmed) {
    return received.value(confirmed.id, confirmed);
  });
  QList<Correspondent> friends;
  friends.reserve(response.friends.size());
  for (const Correspondent& row : response.friends) {
    friends.append(_pins.shown(row.id).value_or(row));
  }
  MailState next = state();
  next.stateType = StateType::success;
  next.self = response.self;
  next.friends = std::move(friends);
  next.error = nullptr;
  setState(std::move(next));
}

void MailStateController::_setError(std::exception_ptr error) {
  MailState next = state();
  next.error = std::move(error);
  setState(std::move(next));
}

// The operations that only run a handler return its task rather than await it: g++ 12
// mishandles lambdas made inside a coroutine's own co_await expressions.
QCoro::Task<> MailStateController::loadMail() {
  return handle(
      QStringLiteral("load mail"),
      [this]() -> QCoro::Task<> {
        const QPointer<MailStateController> self(this);
        MailState loading = state();
        loading.stateType = StateType::loading;
        setState(std::move(loading));
        co_await _syncMail(false);
        if (self) logMail(QStringLiteral("Loaded %1 correspondents").arg(state().friends.size()));
      },
      whileAlive([this](std::exception_ptr error) {
        MailState next = state();
        // A list already on screen stays.
        next.stateType = next.hasData() ? StateType::success : StateType::failure;
        next.error = std::move(error);
        setState(std::move(next));
      }));
}

QCoro::Task<> MailStateController::resync() {
  return handle(
      QStringLiteral("resync mail"), [this]() -> QCoro::Task<> { co_await _syncMail(true); },
      whileAlive([this](std::exception_ptr error) { _setError(std::move(error)); }));
}

QCoro::Task<> MailStateController::beginVisit() {
  return handle(QStringLiteral("begin visit"), [this]() -> QCoro::Task<> {
    const QPointer<MailStateController> self(this);
    co_await _syncMail(true);
    if (self) logMail(QStringLiteral("Visit began: %1 correspondents").arg(state().friends.size()));
  });
}

QCoro::Task<> MailStateController::refresh() {
  return rethrowing(
      QStringLiteral("refresh"),
      [this]() -> QCoro::Task<> {
        const QPointer<MailStateController> self(this);
        co_await _syncMail(true);
        if (self)
          logMail(QStringLiteral("Refreshed %1 correspondents").arg(state().friends.size()));
      },
      whileAlive([this](std::exception_ptr error) { _setError(std::move(error)); }));
}

void MailStateController::startResync() {
  detach(resync(), name());
}

void MailStateController::startBeginVisit() {
  detach(beginVisit(), name());
}

void MailStateController::startRefresh() {
  detachQuietly(refresh(), QStringLiteral("[MailStateController] Refresh"));
}

void MailStateController::search(const QString& query) {
  if (query == state().query) return;
  MailState next = state();
  next.query = query;
  setState(std::move(next));
}

void MailStateController::clearSearch() {
  if (state().query.isEmpty()) return;
  search(QString());
}

void MailStateController::_showPin(const QString& id, bool pinned) {
  MailState next = state();
  for (Correspondent& row : next.friends) {
    if (row.id == id) row.isPinned = pinned;
  }
  setState(std::move(next));
}

QCoro::Task<bool> MailStateController::togglePin(QString correspondentId) {
  // Lambdas below take copies of locals, never of the coroutine's parameters (a g++ 12 fault).
  const QString id = correspondentId;
  const std::optional<Correspondent> row = state().friendById(id);
  if (!row) co_return false;
  const bool pinned = !row->isPinned;
  const auto setPin = [pinned](const Correspondent& value) {
    Correspondent copy = value;
    copy.isPinned = pinned;
    return copy;
  };
  const auto edit = _pins.begin(id, setPin, *row);
  _showPin(id, pinned);

  const QPointer<MailStateController> self(this);
  const std::shared_ptr<OrvantaAPI> api = _api;
  Body<bool> request = [api, id, pinned]() -> QCoro::Task<bool> {
    co_await api->setCorrespondentPinned(id, pinned);
    logMail(QStringLiteral("Pin toggled on %1 -> %2")
                .arg(id, pinned ? QStringLiteral("true") : QStringLiteral("false")));
    co_return true;
  };
  ErrorCallback onError =
      whileAlive([this](std::exception_ptr error) { _setError(std::move(error)); });
  const QString handler = QStringLiteral("toggle pin");
  const bool accepted = co_await succeeded(handler, std::move(request), std::move(onError));
  if (!self) co_return accepted;
  const Correspondent shown = accepted ? _pins.confirm(edit, setPin) : _pins.refuse(edit);
  _showPin(id, shown.isPinned);
  co_return accepted;
}

QCoro::Task<bool> MailStateController::blockCorrespondent(QString correspondentId) {
  const QString id = correspondentId;
  const QPointer<MailStateController> self(this);
  const std::shared_ptr<OrvantaAPI> api = _api;
  Body<bool> request = [api, id]() -> QCoro::Task<bool> {
    co_await api->blockUser(id);
    logMail(QStringLiteral("Blocked %1").arg(id));
    co_return true;
  };
  ErrorCallback onError =
      whileAlive([this](std::exception_ptr error) { _setError(std::move(error)); });
  const QString handler = QStringLiteral("block correspondent");
  const bool blocked = co_await succeeded(handler, std::move(request), std::move(onError));
  if (blocked && self) _beginDeparture(id);
  co_return blocked;
}

void MailStateController::_beginDeparture(const QString& id) {
  if (state().departingIds.contains(id)) return;
  MailState next = state();
  next.departingIds.insert(id);
  setState(std::move(next));
  _departures.arm(id, [this, id] {
    if (isDisposed()) return;
    MailState gone = state();
    gone.departingIds.remove(id);
    gone.friends.removeIf([&id](const Correspondent& row) { return row.id == id; });
    setState(std::move(gone));
  });
}

CorrespondentListModel* MailStateController::read(CorrespondentListModel& model) {
  if (!_modelsRead) {
    _modelsRead = true;
    _updateModels();
  }
  return &model;
}

void MailStateController::_updateModels() {
  if (!_modelsRead) return;
  const MailState& current = state();
  _pinnedModel.setRows(current.pinned(), current.departingIds);
  _livingModel.setRows(current.living(), current.departingIds);
  _visibleModel.setRows(current.visibleFriends(), current.departingIds);
}

}  // namespace lyrette
