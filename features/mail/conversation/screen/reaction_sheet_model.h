#pragma once

#include "core/data/models/conversation_item.h"
#include "core/data/models/reaction.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class ConversationScreenState;

// What the reaction sheet reaches: the conversation's reaction edits, its error toast and
// whether the sheet is still shown.
struct ReactionSheetPorts {
  std::function<QCoro::Task<bool>(QString id, Reaction reaction, std::optional<QString> message)>
      react;
  std::function<QCoro::Task<bool>(QString id)> resetReaction;
  std::function<void(QString text)> errorToast;
  std::function<bool()> shown;
  QString saveError;  // taken before any wait
};

// The reaction sheet's state: the letter as the thread has it now, the message field's text,
// and the message in flight. The field follows the letter's message only while nothing is in
// flight and the user is not typing in it. Shown outside the screen's tree, it follows the
// screen's thread and reaches the conversation through the screen it is given.
class ReactionSheetModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/mail/conversation/screen/conversation_screen_state.h")
  Q_PROPERTY(lyrette::ConversationScreenState* screenState READ screenState WRITE setScreenState
                 NOTIFY screenStateChanged)
  Q_PROPERTY(QString letterId READ letterId WRITE setLetterId NOTIFY letterIdChanged)
  Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY messageTextChanged)
  Q_PROPERTY(bool fieldFocused READ fieldFocused WRITE setFieldFocused NOTIFY fieldFocusedChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY inFlightChanged)
  Q_PROPERTY(bool showsMessageField READ showsMessageField NOTIFY letterChanged)

 public:
  explicit ReactionSheetModel(QObject* parent = nullptr);
  ~ReactionSheetModel() override;

  ConversationScreenState* screenState() const;
  void setScreenState(ConversationScreenState* screen);
  const QString& letterId() const { return _letterId; }
  void setLetterId(const QString& id);

  void setPorts(ReactionSheetPorts ports) { _ports = std::move(ports); }

  // The letter of a build; the first one fills the field.
  void setLetter(const ConversationItem& letter);
  const std::optional<ConversationItem>& letter() const { return _letter; }

  const QString& messageText() const { return _messageText; }
  void setMessageText(const QString& text);
  bool fieldFocused() const { return _fieldFocused; }
  void setFieldFocused(bool focused);
  bool sending() const { return _inFlight.has_value(); }
  const std::optional<QString>& inFlight() const { return _inFlight; }
  bool showsMessageField() const { return _letter && _letter->reaction.has_value(); }

  // A picked reaction, or none to clear it.
  QCoro::Task<> react(std::optional<Reaction> reaction);
  // True when the message was saved.
  QCoro::Task<bool> sendMessage();

  // The panel's actions: a reaction's token, or "" to clear it; the send, as a promise of
  // whether the message was saved.
  Q_INVOKABLE void pick(const QString& reaction);
  Q_INVOKABLE QJSValue send();

 Q_SIGNALS:
  void screenStateChanged();
  void letterIdChanged();
  void messageTextChanged();
  void fieldFocusedChanged();
  void inFlightChanged();
  void letterChanged();

 private:
  void _setInFlight(std::optional<QString> text);
  // Ports to the screen's conversation and the letter as its thread has it.
  void _attach();
  void _follow();

  QPointer<ConversationScreenState> _screen;
  QString _letterId;
  QMetaObject::Connection _rows;
  ReactionSheetPorts _ports;
  std::optional<ConversationItem> _letter;
  QString _messageText;
  bool _fieldFocused = false;
  std::optional<QString> _inFlight;
};

}  // namespace lyrette
