#pragma once

#include "features/composer/data/composer_intent.h"

#include <QCoroTask>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class AppLocalizations;
class ShellSpaces;

// Where a link brought to the window would land.
struct LinkLanding {
  QString caption;
  std::optional<QString> letterTo;  // who the letter goes to, when a conversation claims it
  std::optional<QRectF> target;     // window coordinates; none means the whole window
  std::function<QCoro::Task<>(QString text)> land;
};

// What composing from the shell reaches around its context. The shell's view fills these in.
struct ShellComposePorts {
  // Opens the composer and completes once it has closed (false: it went with the window).
  std::function<QCoro::Task<bool>(ComposerIntent)> openComposer;
  std::function<bool()> mounted;
  // Whether the route holding the context is the topmost one (true outside any route).
  std::function<bool()> routeIsCurrent;
  // The shell's spaces; none outside a shell.
  std::function<ShellSpaces*()> spaces;
  // Each started, never awaited, after a composer closed.
  std::function<void()> refreshLibrary;
  std::function<void()> resyncMail;
  std::function<void()> refreshInvites;
  std::function<const AppLocalizations&()> catalog;
};

// Lets an open composer layer find the shell's spaces from its opener, so that it holds the
// compose place while it lives. Installed once; later calls do nothing.
void installShellComposePlaces();

// Every way into a letter inside the shell ends here: an existing compose place takes over
// (the open composer layer, the visible conversation) or a new composer opens.
QCoro::Task<> openComposerFromShell(ShellComposePorts ports, ComposerIntent intent);
// The intent is only asked for when no compose place takes over.
QCoro::Task<> composeFromShell(ShellComposePorts ports,
                               std::function<QCoro::Task<ComposerIntent>()> intent);
// Text without an http(s) link, or with no landing, is dropped without a word.
QCoro::Task<> openBroughtLink(ShellComposePorts ports, std::optional<QString> text);
std::optional<LinkLanding> linkLandingOf(const ShellComposePorts& ports);

}  // namespace lyrette
