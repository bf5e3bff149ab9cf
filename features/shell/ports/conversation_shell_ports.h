#pragma once

#include "features/mail/conversation/screen/conversation_screen_state.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace lyrette {

// Hands the conversation screen what it reaches in the shell: the composer from the shell,
// the compose-here slot of the shell's spaces, whether the bar shows the mail space, back to
// the page below, and the route's reply context. A back request (Escape) on the page leaves a
// reply chain before it leaves the page.
class ConversationShellPorts : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      lyrette::ConversationScreenState* screen READ screen WRITE setScreen NOTIFY screenChanged)
  // The route's "reply" argument (a ConversationReply), or nothing.
  Q_PROPERTY(QVariant reply READ reply WRITE setReply NOTIFY screenChanged)

 public:
  using QQuickItem::QQuickItem;
  ~ConversationShellPorts() override;

  ConversationScreenState* screen() const { return _screen; }
  void setScreen(ConversationScreenState* screen);
  QVariant reply() const { return _reply; }
  void setReply(const QVariant& reply);

 Q_SIGNALS:
  void screenChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void _apply();
  void _holdBack();

  QPointer<ConversationScreenState> _screen;
  QVariant _reply;
  int _backInterceptor = 0;
};

}  // namespace lyrette
