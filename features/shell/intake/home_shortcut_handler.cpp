#include "features/shell/intake/home_shortcut_handler.h"

#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"

namespace lyrette {

HomeShortcutHandler::HomeShortcutHandler(HomeShortcutPorts ports) : _ports(std::move(ports)) {}

void HomeShortcutHandler::execute(HomeShortcut shortcut) {
  if (_state->busy) return;
  _state->busy = true;
  detach(_run(shortcut), QStringLiteral("HomeShortcutHandler"));
}

QCoro::Task<> HomeShortcutHandler::_run(HomeShortcut shortcut) {
  // Copies: the handler may be gone by the time the composer closes.
  auto state = _state;
  auto ports = _ports;
  auto started = std::make_shared<bool>(false);
  auto builder = [state, ports, started, shortcut]() -> QCoro::Task<ComposerIntent> {
    *started = true;
    const auto release = [state, ports] { ports.afterFrame([state] { state->busy = false; }); };
    try {
      if (shortcut == HomeShortcut::compose) {
        release();
        co_return ComposerIntent{};
      }
      auto foreground = ports.untilForeground();
      co_await std::move(foreground);
      auto intent = ComposerIntent::fromClipboardText(ports.clipboardText());
      release();
      co_return intent;
    } catch (...) {
      release();
      throw;
    }
  };
  try {
    auto composing = ports.composeFromShell(builder);
    co_await std::move(composing);
  } catch (...) {
    state->busy = false;
    throw;
  }
  if (!*started) state->busy = false;
}

void HomeShortcutHandler::dependenciesChanged(bool signedIn, const AppLocalizations& catalog) {
  if (!signedIn || _publishedFor == catalog.localeName()) return;
  _publishedFor = catalog.localeName();
  const QString composeTitle = catalog.commonSendTrack();
  const QString pasteTitle = catalog.homeShortcutPasteTitle();
  detach(HomeShortcuts::publish([composeTitle, pasteTitle](HomeShortcut shortcut) {
           return shortcut == HomeShortcut::compose ? composeTitle : pasteTitle;
         }),
         QStringLiteral("HomeShortcutHandler"));
}

void HomeShortcutHandler::onSignedOut() {
  _publishedFor.reset();
  detach(HomeShortcuts::withdraw(), QStringLiteral("HomeShortcutHandler"));
}

}  // namespace lyrette
