#include "features/mail/conversation/screen/reaction_sheet_model.h"

#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/script_await.h"
#include "core/widgets/toasts/toaster.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"

#include <QQmlEngine>

namespace lyrette {

namespace {

const QString sheetContext = QStringLiteral("[ReactionSheet]");

}  // namespace

ReactionSheetModel::ReactionSheetModel(QObject* parent) : QObject(parent) {}

ReactionSheetModel::~ReactionSheetModel() {
  disconnect(_rows);
}

ConversationScreenState* ReactionSheetModel::screenState() const {
  return _screen;
}

void ReactionSheetModel::setScreenState(ConversationScreenState* screen) {
  if (screen == _screen) return;
  _screen = screen;
  _attach();
  Q_EMIT screenStateChanged();
}

void ReactionSheetModel::setLetterId(const QString& id) {
  if (id == _letterId) return;
  _letterId = id;
  _attach();
  Q_EMIT letterIdChanged();
}

void ReactionSheetModel::_attach() {
  disconnect(_rows);
  if (!_screen || _letterId.isEmpty()) return;
  const QPointer<ConversationScope> scope = _screen->conversation();
  const QPointer<ReactionSheetModel> self(this);
  const ToastSpeaker speaker = ToastSpeaker::of(_screen);
  ReactionSheetPorts ports;
  ports.react = [scope](QString id, Reaction reaction,
                        std::optional<QString> message) -> QCoro::Task<bool> {
    if (!scope || !scope->isBuilt()) co_return false;
    co_return co_await scope->react(std::move(id), reaction, std::move(message));
  };
  ports.resetReaction = [scope](QString id) -> QCoro::Task<bool> {
    if (!scope || !scope->isBuilt()) co_return false;
    co_return co_await scope->resetReaction(std::move(id));
  };
  ports.errorToast = [speaker](QString text) { speaker.error(text); };
  ports.shown = [self] { return !self.isNull(); };
  setPorts(std::move(ports));
  _rows =
      connect(_screen, &ConversationScreenState::rowsChanged, this, &ReactionSheetModel::_follow);
  _follow();
}

void ReactionSheetModel::_follow() {
  if (_screen) _ports.saveError = LocaleScope::catalogOf(_screen).reactionSaveError();
  // A letter that left the thread leaves the sheet with the one it had.
  if (const ConversationItem* letter = _screen ? _screen->letterOf(_letterId) : nullptr)
    setLetter(*letter);
}

void ReactionSheetModel::pick(const QString& reaction) {
  std::optional<Reaction> picked;
  if (!reaction.isEmpty()) {
    picked = byToken<Reaction>(reaction);
    if (!picked) return;
  }
  detach(react(picked), sheetContext);
}

QJSValue ReactionSheetModel::send() {
  return scriptPromise(qmlEngine(this),
                       [](QPointer<ReactionSheetModel> self) -> QCoro::Task<QJSValue> {
                         const bool saved = self ? co_await self->sendMessage() : false;
                         co_return QJSValue(saved);
                       }(this));
}

void ReactionSheetModel::setLetter(const ConversationItem& letter) {
  const bool first = !_letter;
  const auto previous = first ? std::nullopt : _letter->reactionMessage;
  _letter = letter;
  Q_EMIT letterChanged();
  if (first) {
    setMessageText(letter.reactionMessage.value_or(QString()));
    return;
  }
  // A field the user is typing in, or a message that failed, is never overwritten.
  if (!_inFlight && letter.reactionMessage != previous && !_fieldFocused) {
    setMessageText(letter.reactionMessage.value_or(QString()));
  }
}

void ReactionSheetModel::setMessageText(const QString& text) {
  if (text == _messageText) return;
  _messageText = text;
  Q_EMIT messageTextChanged();
}

void ReactionSheetModel::setFieldFocused(bool focused) {
  if (focused == _fieldFocused) return;
  _fieldFocused = focused;
  Q_EMIT fieldFocusedChanged();
}

void ReactionSheetModel::_setInFlight(std::optional<QString> text) {
  if (text == _inFlight) return;
  _inFlight = std::move(text);
  Q_EMIT inFlightChanged();
}

QCoro::Task<> ReactionSheetModel::react(std::optional<Reaction> reaction) {
  if (!_letter) co_return;
  auto ports = _ports;
  const QString id = _letter->id;
  // Without a message the letter keeps the one it has.
  const bool saved = reaction ? co_await ports.react(id, *reaction, std::nullopt)
                              : co_await ports.resetReaction(id);
  if (!saved) ports.errorToast(ports.saveError);
}

QCoro::Task<bool> ReactionSheetModel::sendMessage() {
  if (!_letter || !_letter->reaction) co_return false;
  auto ports = _ports;
  const QString text = _messageText;
  const QString id = _letter->id;
  const Reaction reaction = *_letter->reaction;
  _setInFlight(text);
  setFieldFocused(false);
  QPointer<ReactionSheetModel> self(this);
  const bool saved = co_await ports.react(id, reaction, text);
  if (saved) {
    if (self) _setInFlight(std::nullopt);
    co_return true;
  }
  if (self && ports.shown()) setMessageText(text);
  ports.errorToast(ports.saveError);
  co_return false;
}

}  // namespace lyrette
