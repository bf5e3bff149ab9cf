#include "features/shell/ports/library_shell_ports.h"

#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/intake/shell_compose.h"
#include "features/shell/ports/shell_ports.h"

namespace lyrette {

void LibraryShellPorts::setScreen(LibraryScreenState* screen) {
  if (screen == _screen) return;
  _screen = screen;
  if (_screen) {
    QPointer<QQuickItem> context(_screen.data());
    LibraryScreenPorts ports;
    ports.openComposer = [context](ComposerIntent intent) -> QCoro::Task<> {
      if (!context) co_return;
      co_await openComposerFromShell(shellComposePortsOf(context), std::move(intent));
    };
    // The conversation screen takes the reply once it exists; until then the mail tab shows.
    ports.openConversationReply = [context](const Correspondent&, const QString&, const QString&) {
      if (auto* bar = context ? BottomBarScope::maybeOf(context) : nullptr)
        bar->select(ShellTab::mail);
    };
    _screen->setPorts(std::move(ports));
  }
  Q_EMIT screenChanged();
}

}  // namespace lyrette
