#include "features/mail/conversation/controllers/conversation_state_controller.h"

#include "core/data/models/library_share.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QCoroAsyncGenerator>
#include <QPointer>

#include <algorithm>

namespace lyrette {

namespace {

void logConversation(const QString& text) {
  logInfo(QStringLiteral("[ConversationStateController] ") + text);
}

ConversationItem withReaction(const ConversationItem& letter, std::optional<Reaction> reaction,
                              std::optional<QString> message,
                              std::optional<ModerationRule> messageRemoved) {
  return letter.copyWith({.reaction = std::move(reaction),
                          .reactionMessage = std::move(message),
                          .reactionMessageRemoved = std::move(messageRemoved)});
}

}  // namespace

ConversationStateController::ConversationStateController(std::shared_ptr<OrvantaAPI> api,
                                                         QString correspondentId, QObject* parent)
    : StateController(QStringLiteral("ConversationStateController(%1)").arg(correspondentId),
                      ConversationState{}, parent),
      _api(std::move(api)),
      _correspondentId(std::move(correspondentId)),
      _follower(*this) {
  connect(this, &StateControllerBase::stateChanged, this,
          [this] { _itemsModel.setItems(state().items); });
}

ConversationStateController::~ConversationStateController() {
  dispose();
}

void ConversationStateController::_setError(std::exception_ptr error) {
  ConversationState next = state();
  next.error = std::move(error);
  setState(std::move(next));
}

QCoro::Task<> ConversationStateController::_syncConversation(bool fresh) {
  const QPointer<ConversationStateController> self(this);
  const std::shared_ptr<OrvantaAPI> api = _api;
  auto stream = api->watchConversation(_correspondentId, fresh && state().hasData());
  auto it = co_await stream.begin();
  while (self && it != stream.end()) {
    _takeList(*it);
    co_await ++it;
  }
}

void ConversationStateController::_takeList(const QList<ConversationItem>& letters) {
  QHash<QString, ConversationItem> received;
  for (const ConversationItem& letter : letters) received.insert(letter.id, letter);
  _edits.rebase([&received](const ConversationItem& confirmed) {
    return received.value(confirmed.id, confirmed);
  });
  QList<ConversationItem> shown;
  shown.reserve(letters.size());
  for (const ConversationItem& letter : letters)
    shown.append(_edits.shown(letter.id).value_or(letter));

  ConversationState next = state();
  next.stateType = StateType::success;
  next.items = std::move(shown);
  next.error = nullptr;
  setState(std::move(next));

  // Only once the list is stored: an item resolved at once lands in this list, not the last.
  QList<Media> media;
  media.reserve(letters.size());
  for (const ConversationItem& letter : letters) media.append(letter.media);
  const std::shared_ptr<OrvantaAPI> api = _api;
  const QPointer<ConversationStateController> self(this);
  _follower.followPending(
      [api](Media item, std::function<bool()> abandoned) {
        return api->awaitMediaReady(std::move(item), std::move(abandoned));
      },
      media,
      [self](const Media& resolved) {
        if (self) self->_absorbMedia(resolved);
      });
}

void ConversationStateController::_absorbMedia(const Media& resolved) {
  if (isDisposed()) return;
  ConversationState next = state();
  for (ConversationItem& letter : next.items) {
    if (letter.media.core().id == resolved.core().id) letter = letter.copyWith({.media = resolved});
  }
  setState(std::move(next));
}

// Operations that only run a handler return its task rather than await it, and lambdas copy
// locals, never a coroutine's parameters: g++ 12 mishandles both.
QCoro::Task<> ConversationStateController::loadConversation() {
  return handle(
      QStringLiteral("load conversation"),
      [this]() -> QCoro::Task<> {
        const QPointer<ConversationStateController> self(this);
        ConversationState loading = state();
        loading.stateType = StateType::loading;
        setState(std::move(loading));
        co_await _syncConversation(false);
        if (self) logConversation(QStringLiteral("Loaded %1 items").arg(state().items.size()));
      },
      whileAlive([this](std::exception_ptr error) {
        ConversationState next = state();
        next.stateType = next.hasData() ? StateType::success : StateType::failure;
        next.error = std::move(error);
        setState(std::move(next));
      }));
}

QCoro::Task<> ConversationStateController::refresh() {
  return rethrowing(
      QStringLiteral("refresh"),
      [this]() -> QCoro::Task<> {
        const QPointer<ConversationStateController> self(this);
        co_await _syncConversation(true);
        if (self) logConversation(QStringLiteral("Refreshed %1 items").arg(state().items.size()));
      },
      whileAlive([this](std::exception_ptr error) { _setError(std::move(error)); }));
}

void ConversationStateController::startRefresh() {
  detachQuietly(refresh(), QStringLiteral("[ConversationStateController] Refresh"));
}

namespace {
QCoro::Task<bool> answeredAtOnce(bool value) {
  co_return value;
}
}  // namespace

QCoro::Task<bool> ConversationStateController::react(QString letterId, Reaction reaction,
                                                     std::optional<QString> message) {
  const auto& items = state().items;
  const auto it =
      std::find_if(items.begin(), items.end(),
                   [&letterId](const ConversationItem& item) { return item.id == letterId; });
  if (it == items.end()) return answeredAtOnce(false);
  const ConversationItem letter = *it;
  const std::optional<QString> toSend = reactionNoteAfter(message, letter.reactionMessage);
  // A removal rule belongs to the message it removed: kept only while that message is.
  const std::optional<ModerationRule> removed =
      message ? std::nullopt : letter.reactionMessageRemoved;
  const std::shared_ptr<OrvantaAPI> api = _api;
  return _changeReaction(
      QStringLiteral("react"), letter, ReactionChange{reaction, toSend, removed},
      [api, letterId, reaction, toSend] { return api->reactToShare(letterId, reaction, toSend); });
}

QCoro::Task<bool> ConversationStateController::resetReaction(QString letterId) {
  const auto& items = state().items;
  const auto it =
      std::find_if(items.begin(), items.end(),
                   [&letterId](const ConversationItem& item) { return item.id == letterId; });
  if (it == items.end()) return answeredAtOnce(false);
  const std::shared_ptr<OrvantaAPI> api = _api;
  return _changeReaction(QStringLiteral("reset reaction"), *it, ReactionChange{},
                         [api, letterId] { return api->resetShareReaction(letterId); });
}

void ConversationStateController::_setReaction(const QString& letterId,
                                               const ConversationItem& shown) {
  ConversationState next = state();
  for (ConversationItem& letter : next.items) {
    if (letter.id == letterId) {
      letter =
          withReaction(letter, shown.reaction, shown.reactionMessage, shown.reactionMessageRemoved);
    }
  }
  setState(std::move(next));
}

QCoro::Task<bool> ConversationStateController::_changeReaction(
    QString handler, ConversationItem letter, ReactionChange change,
    std::function<QCoro::Task<LibraryShare>()> request) {
  const QString name = handler;
  const QString letterId = letter.id;
  const ReactionChange applied = change;
  const auto call = request;
  const auto edit = _edits.begin(
      letterId,
      [applied](const ConversationItem& value) {
        return withReaction(value, applied.reaction, applied.message, applied.messageRemoved);
      },
      letter);
  _setReaction(letterId, *_edits.shown(letterId));

  const QPointer<ConversationStateController> self(this);
  Body<LibraryShare> body = [call]() -> QCoro::Task<LibraryShare> { co_return co_await call(); };
  ErrorCallback onError =
      whileAlive([this](std::exception_ptr error) { _setError(std::move(error)); });
  const std::optional<LibraryShare> answer =
      co_await outcome<LibraryShare>(name, std::move(body), std::move(onError));
  if (!self) co_return answer.has_value();

  const ConversationItem shown =
      answer ? _edits.confirm(edit,
                              [&answer](const ConversationItem& confirmed) {
                                return withReaction(confirmed, answer->reaction,
                                                    answer->reactionMessage,
                                                    answer->reactionMessageRemoved);
                              })
             : _edits.refuse(edit);
  _setReaction(letterId, shown);
  if (answer) logConversation(name + QStringLiteral(" on ") + letterId);
  co_return answer.has_value();
}

}  // namespace lyrette
