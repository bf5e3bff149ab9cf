#include "features/reads/controllers/read_marks_state_controller.h"

#include "core/data/errors/failure_classification.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QCoroAsyncGenerator>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace lyrette {

namespace {

// Worth writing again later: what is transient anyway, and a rate limit.
bool transient(const std::exception_ptr& failure) {
  if (isTransientFailure(failure)) return true;
  try {
    std::rethrow_exception(failure);
  } catch (const ApiError& error) {
    return error.status() == 429;
  } catch (const HttpStatusException& error) {
    return error.statusCode() == 429;
  } catch (...) {
    return false;
  }
}

QString describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

template <typename T>
T* entryOf(std::vector<std::pair<QString, T>>& entries, const QString& key) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&key](const auto& entry) { return entry.first == key; });
  return it == entries.end() ? nullptr : &it->second;
}

template <typename T>
T& entryOrNew(std::vector<std::pair<QString, T>>& entries, const QString& key) {
  if (T* found = entryOf(entries, key)) return *found;
  return entries.emplace_back(key, T{}).second;
}

void addUnique(QStringList& list, const QStringList& ids) {
  for (const QString& id : ids) {
    if (!list.contains(id)) list << id;
  }
}

}  // namespace

ReadMarksStateController::ReadMarksStateController(std::shared_ptr<OrvantaAPI> api, Clock& clock,
                                                   QObject* parent)
    : StateController(QStringLiteral("ReadMarksStateController"), ReadMarksState{}, parent),
      _api(std::move(api)),
      _clock(clock),
      _writeRetry(clock),
      _loadRetry(clock) {}

ReadMarksStateController::~ReadMarksStateController() {
  dispose();
}

void ReadMarksStateController::dispose() {
  _writeTimer.reset();
  _writeRetry.cancel();
  _loadRetry.cancel();
  StateControllerBase::dispose();
}

ReadMarks ReadMarksStateController::_pending() const {
  return ReadMarks(_pendingLibrary.value_or(SeqRanges()), _pendingConversations);
}

// Returns the handler's task rather than awaiting it: g++ 12 mishandles lambdas made inside a
// coroutine's own co_await expressions.
QCoro::Task<> ReadMarksStateController::load(bool fresh) {
  return handle(
      QStringLiteral("load read marks"),
      [this, fresh]() -> QCoro::Task<> {
        const QPointer<ReadMarksStateController> self(this);
        const std::shared_ptr<OrvantaAPI> api = _api;
        auto stream = api->watchReadMarks(fresh && state().stateType == StateType::success);
        auto it = co_await stream.begin();
        while (self && it != stream.end()) {
          _loadRetry.reset();
          ReadMarksState next = state();
          next.stateType = StateType::success;
          next.marks = next.marks.merge(*it).merge(_pending());
          next.error = nullptr;
          setState(std::move(next));
          co_await ++it;
        }
      },
      whileAlive([this](std::exception_ptr error) {
        ReadMarksState next = state();
        next.stateType =
            next.stateType == StateType::success ? StateType::success : StateType::failure;
        next.error = std::move(error);
        setState(std::move(next));
        // Only a load that never succeeded is tried again.
        if (state().stateType != StateType::success) {
          _loadRetry.schedule([this] { detach(load(false), name()); });
        }
      }));
}

void ReadMarksStateController::seeLibrary(const SeqRanges& ranges) {
  if (isDisposed() || state().marks.seen().covers(ranges)) return;
  _pendingLibrary = _pendingLibrary.value_or(SeqRanges()).unionWith(ranges);
  ReadMarksState next = state();
  next.marks = next.marks.merge(ReadMarks(ranges, {}));
  setState(std::move(next));
  _schedule();
}

void ReadMarksStateController::seeConversation(const QString& correspondentId,
                                               const SeqRanges& ranges,
                                               const QStringList& reactions) {
  if (isDisposed()) return;
  QStringList fresh;
  for (const QString& id : reactions) {
    if (!state().seenReactions.contains(id) && !fresh.contains(id)) fresh << id;
  }
  if (state().hasConversation(correspondentId) &&
      state().marks.conversationOf(correspondentId).covers(ranges) && fresh.isEmpty()) {
    return;
  }
  SeqRanges& pending = entryOrNew(_pendingConversations, correspondentId);
  pending = pending.unionWith(ranges);
  if (!fresh.isEmpty()) addUnique(entryOrNew(_pendingReactions, correspondentId), fresh);

  ReadMarksState next = state();
  next.marks = next.marks.merge(ReadMarks(SeqRanges(), {{correspondentId, ranges}}));
  for (const QString& id : fresh) next.seenReactions.insert(id);
  setState(std::move(next));
  _schedule();
}

void ReadMarksStateController::_schedule() {
  _writeTimer = _clock.schedule(writeDelay, [this] {
    const auto fired = std::move(_writeTimer);
    _enqueueWrite();
  });
}

void ReadMarksStateController::_enqueueWrite() {
  if (_writing) {
    ++_queuedWrites;
    return;
  }
  detach(_runWrites(), name());
}

QCoro::Task<> ReadMarksStateController::_runWrites() {
  const QPointer<ReadMarksStateController> self(this);
  _writing = true;
  for (;;) {
    try {
      co_await _write();
    } catch (...) {
      // A programming error ends the whole write; what it had taken is dropped.
      if (!self) co_return;
      _report(std::current_exception());
    }
    if (!self) co_return;
    if (_queuedWrites == 0) break;
    --_queuedWrites;
  }
  _writing = false;
}

void ReadMarksStateController::_report(const std::exception_ptr& failure) {
  logWarning(QStringLiteral("[ReadMarksStateController] Read marks write failed: ") +
             describe(failure));
  if (!isDisposed()) reportError(failure);
}

bool ReadMarksStateController::_putBackIfTransient(const std::exception_ptr& failure,
                                                   const WriteRequest& request) {
  _report(failure);
  if (!transient(failure)) return false;
  if (!request.correspondentId) {
    _pendingLibrary = _pendingLibrary.value_or(SeqRanges()).unionWith(request.ranges);
    return true;
  }
  SeqRanges& pending = entryOrNew(_pendingConversations, *request.correspondentId);
  pending = pending.unionWith(request.ranges);
  if (!request.reactions.isEmpty()) {
    addUnique(entryOrNew(_pendingReactions, *request.correspondentId), request.reactions);
  }
  return true;
}

QCoro::Task<> ReadMarksStateController::_write() {
  if (isDisposed()) co_return;
  // The library first, then each correspondent in the order first reported.
  std::vector<WriteRequest> requests;
  if (auto library = std::exchange(_pendingLibrary, std::nullopt)) {
    requests.push_back(WriteRequest{std::nullopt, *library, {}});
  }
  auto reactions = std::exchange(_pendingReactions, {});
  for (auto& [correspondentId, ranges] : std::exchange(_pendingConversations, {})) {
    const QStringList* ids = entryOf(reactions, correspondentId);
    requests.push_back(WriteRequest{correspondentId, ranges, ids ? *ids : QStringList()});
  }
  if (requests.empty()) co_return;

  const QPointer<ReadMarksStateController> self(this);
  const std::shared_ptr<OrvantaAPI> api = _api;
  ReadMarks confirmed;
  bool retry = false;
  for (const WriteRequest& request : requests) {
    std::exception_ptr failure;
    try {
      if (request.correspondentId) {
        const QString& id = *request.correspondentId;
        const SeqRanges seen =
            co_await api->readConversation(id, request.ranges, request.reactions);
        confirmed = confirmed.merge(ReadMarks(SeqRanges(), {{id, seen}}));
      } else {
        const SeqRanges seen = co_await api->readLibrary(request.ranges);
        confirmed = confirmed.merge(ReadMarks(seen, {}));
      }
    } catch (const std::logic_error&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) retry |= _putBackIfTransient(failure, request);
  }

  if (isDisposed()) co_return;
  if (retry) {
    _writeRetry.schedule([this] { _enqueueWrite(); });
  } else {
    _writeRetry.reset();
  }
  ReadMarksState next = state();
  next.marks = next.marks.merge(confirmed);
  setState(std::move(next));
}

}  // namespace lyrette
