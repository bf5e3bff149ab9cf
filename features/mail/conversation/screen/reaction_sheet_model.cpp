#include "features/mail/conversation/screen/reaction_sheet_model.h"

namespace lyrette {

ReactionSheetModel::ReactionSheetModel(QObject* parent) : QObject(parent) {}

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
