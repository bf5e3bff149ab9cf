#include "features/composer/controllers/send_flow.h"

#include "core/l10n/app_localizations.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/utils/logging/logger.h"
#include "features/composer/controllers/composer_state_controller.h"

#include <stdexcept>

namespace lyrette {

namespace {

// Copies the invite link with its notice; a refused clipboard shows "Couldn't copy" instead.
void handOffInviteLink(SendFlowPort& port, const AppLocalizations& texts, const QString& link) {
  try {
    port.writeClipboard(link);
  } catch (const std::logic_error&) {
    throw;
  } catch (const std::exception& e) {
    logWarning(QStringLiteral("[Clipboard] Write refused: %1").arg(QString::fromUtf8(e.what())));
    port.showError(texts.commonCopyFailed());
    return;
  }
  port.showNotice(texts.inviteLinkCopied());
}

}  // namespace

QCoro::Task<bool> sendAndClose(std::shared_ptr<SendFlowPort> port,
                               QPointer<ComposerStateController> composer, Seal seal) {
  // Texts and the toaster are taken before anything waits.
  const AppLocalizations& texts = port->texts();
  if (!composer || composer->dispatched()) co_return false;

  const auto result = co_await composer->submit();
  if (!result) {
    port->showError(texts.composerSendError());
    co_return false;
  }
  if (port->mounted()) {
    co_await HapticFeedbackHelper::mediumImpact();
    if (seal) co_await seal();
  } else if (!result->invite) {
    port->showNotice(texts.composerSent());
  }
  if (port->mounted()) port->completeSheetFlow();
  if (result->invite) handOffInviteLink(*port, texts, result->invite->link);
  co_return true;
}

QCoro::Task<> inviteNewPerson(std::shared_ptr<SendFlowPort> port,
                              QPointer<ComposerStateController> composer) {
  if (!composer || composer->dispatched()) co_return;
  const ComposerState& state = composer->state();
  if (!state.letterReady() || !state.invites) co_return;
  const bool chosenBefore = state.newPersonSelected;
  if (!chosenBefore) composer->toggleNewPerson();
  const bool sent = co_await sendAndClose(port, composer);
  if (!sent && !chosenBefore && port->mounted() && composer) composer->toggleNewPerson();
}

}  // namespace lyrette
