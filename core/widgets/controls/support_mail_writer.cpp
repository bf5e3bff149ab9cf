/*
 * Runs the press as a detached coroutine, so the caller returns at once while the mail request is
 * awaited and the copy is decided.
 */
#include "core/widgets/controls/support_mail_writer.h"

#include "core/app/build_info.h"
#include "core/app/config/support_mail.h"
#include "core/app/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/widgets/toasts/toaster.h"

#include <QPointer>
#include <QQuickItem>

namespace lyrette {

namespace {

QCoro::Task<> writeFrom(QPointer<QQuickItem> button) {
  // Taken before the wait: the toaster outlives the button.
  const ToastSpeaker speaker = ToastSpeaker::of(button);
  const bool opened = co_await openSupportMail();
  // The button can be destroyed or hidden during the wait, and a destroyed one leaves the QPointer
  // null.
  if (opened || !button || !button->isVisible()) co_return;
  speaker.copy(QString::fromUtf8(BuildInfo::supportAddress),
               [](const AppLocalizations& texts) { return texts.supportAddressCopied(); });
}

}  // namespace

void SupportMail::write(QQuickItem* button) const {
  detach(writeFrom(button), QStringLiteral("SupportMail.write"));
}

}  // namespace lyrette
