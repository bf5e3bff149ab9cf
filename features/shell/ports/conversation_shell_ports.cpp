#include "features/shell/ports/conversation_shell_ports.h"

#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/intake/shell_compose.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/ports/shell_ports.h"

#include <QTimer>

namespace lyrette {

ConversationShellPorts::~ConversationShellPorts() {
  AppNavigator::removeBackInterceptor(this, _backInterceptor);
}

void ConversationShellPorts::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange || !data.window || _backInterceptor) return;
  // The navigator lists the page once it has placed it.
  QTimer::singleShot(0, this, &ConversationShellPorts::_holdBack);
}

void ConversationShellPorts::_holdBack() {
  if (_backInterceptor || !window()) return;
  const QPointer<ConversationScreenState> screen(_screen.data());
  _backInterceptor =
      AppNavigator::addBackInterceptor(this, [screen] { return screen && screen->leaveChain(); });
}

void ConversationShellPorts::setScreen(ConversationScreenState* screen) {
  if (screen == _screen) return;
  _screen = screen;
  _apply();
  Q_EMIT screenChanged();
}

void ConversationShellPorts::setReply(const QVariant& reply) {
  _reply = reply;
  _apply();
  Q_EMIT screenChanged();
}

void ConversationShellPorts::_apply() {
  if (!_screen) return;
  if (_reply.metaType() == QMetaType::fromType<ConversationReply>()) {
    const ConversationReply reply = _reply.value<ConversationReply>();
    _screen->setReply(reply.mediaName, reply.shareId);
  }
  const QPointer<ConversationScreenState> context(_screen.data());
  ConversationScreenPorts ports;
  ports.openComposer = [context](ComposerIntent intent) -> QCoro::Task<> {
    if (!context) co_return;
    co_await openComposerFromShell(shellComposePortsOf(context), std::move(intent));
  };
  // The slot is one place per screen, named by the screen; it is released from the spaces it
  // was held in, which the screen can no longer find while it is being destroyed.
  const QObject* owner = _screen.data();
  auto heldIn = std::make_shared<QPointer<ShellSpaces>>();
  ports.holdComposeHere = [context, owner, heldIn](ComposeHereSlot slot) {
    ShellSpaces* spaces = context ? ShellSpacesScope::maybeOf(context) : nullptr;
    if (!spaces) return;
    *heldIn = spaces;
    spaces->holdComposeHere(
        ComposePlace{.compose = ComposeAction{owner, QStringLiteral("focusField"), slot.focus},
                     .layer = false,
                     .bring = slot.takeLink,
                     .to = slot.to,
                     .at = slot.at});
  };
  ports.releaseComposeHere = [owner, heldIn] {
    if (*heldIn)
      (*heldIn)->releaseComposeHere(ComposeAction{owner, QStringLiteral("focusField"), {}});
  };
  ports.barShowsMail = [context] {
    return !context || BottomBarScope::shows(context, ShellTab::mail);
  };
  ports.back = [context] {
    if (context) AppNavigator::pop(context);
  };
  _screen->setPorts(std::move(ports));
}

}  // namespace lyrette
