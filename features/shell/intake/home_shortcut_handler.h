#pragma once

#include "core/app/links/incoming_formats.h"
#include "features/composer/data/composer_intent.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;

// What carrying out a quick action reaches; the shell's view fills these in.
struct HomeShortcutPorts {
  // composeFromShell of the shell's compose entry with the intent builder.
  std::function<QCoro::Task<>(std::function<QCoro::Task<ComposerIntent>()>)> composeFromShell;
  // Completes once the application is in the foreground (at once when it is, or unknown).
  std::function<QCoro::Task<>()> untilForeground;
  std::function<std::optional<QString>()> clipboardText;
  std::function<void(std::function<void()>)> afterFrame;
};

// The quick-action handler's own part: one quick action at a time, and the actions published
// in the language of the catalog while somebody is signed in.
class HomeShortcutHandler {
 public:
  explicit HomeShortcutHandler(HomeShortcutPorts ports);

  // A quick action taken from its slot; ignored while the previous one builds its intent.
  void execute(HomeShortcut shortcut);
  // After each dependency change: publishes the titles again when the language changed.
  void dependenciesChanged(bool signedIn, const AppLocalizations& catalog);
  void onSignedOut();

  bool busy() const { return _state->busy; }

 private:
  struct State {
    bool busy = false;
  };
  QCoro::Task<> _run(HomeShortcut shortcut);

  HomeShortcutPorts _ports;
  std::shared_ptr<State> _state = std::make_shared<State>();
  std::optional<QString> _publishedFor;
};

}  // namespace lyrette
