#pragma once

#include "features/shell/commands/shell_commands.h"
#include "features/shell/intake/home_shortcut_handler.h"
#include "features/shell/intake/push_tap.h"
#include "features/shell/intake/shell_compose.h"

#include <QCoroTask>

class QQuickItem;

namespace lyrette {

// The ports of the shell's composing, quick actions, push taps and keyboard commands, filled
// from the scopes above context (bottom bar, spaces, library, mail, invites), the composer,
// the sheet stack and the navigators, the clipboard and the application's lifecycle. Each
// port looks the scopes up when it runs, so a context that went away only makes them idle.
ShellComposePorts shellComposePortsOf(QQuickItem* context);
PushTapPorts pushTapPortsOf(QQuickItem* context);
HomeShortcutPorts homeShortcutPortsOf(QQuickItem* context);
ShellCommandPorts shellCommandPortsOf(QQuickItem* context);

// Whether the route holding context is the topmost one: no sheet or layer above it and its
// page on top of its navigator (true outside any route).
bool routeIsCurrentOf(const QQuickItem* context);
// Completes once the application is active (at once when it is).
QCoro::Task<> untilForeground();

}  // namespace lyrette
