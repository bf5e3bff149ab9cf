#include "features/invites/controllers/invite_accept_flow.h"

#include "core/data/errors/failure_classification.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "features/invites/controllers/invites_state_controller.h"

namespace lyrette {

namespace {

bool isServerFault(int status) {
  return status >= 500;
}

// The person's name, or the deleted-person text when the answer has none.
QString shownName(const CorrespondentRef& person, const AppLocalizations& texts) {
  return person.name ? *person.name : texts.personDeleted();
}

struct FlowArguments {
  QPointer<QObject> context;
  QString token;
  QPointer<InvitesStateController> controller;
  InviteAcceptPorts ports;
  QPointer<QObject> sheetContext;
};

QCoro::Task<bool> runFlow(FlowArguments arguments);

void offerRetry(const FlowArguments& arguments, const std::exception_ptr& error,
                const AppLocalizations& texts) {
  arguments.ports.toasts->action(inviteAcceptErrorText(error, texts), texts.commonRetry(),
                                 [arguments] {
                                   if (!arguments.context) return;
                                   detach(runFlow(arguments), QStringLiteral("InviteAccept"));
                                 });
}

bool meetsSomeoneNew(const FlowArguments& arguments, const InvitePreview& preview) {
  // The guest's own link gets no welcome: the server's refusal explains it.
  if (arguments.ports.ownUsername() == preview.ownerUsername) return false;
  return !arguments.ports.mail->hasFriendNamed(preview.ownerUsername);
}

QCoro::Task<bool> accept(FlowArguments arguments, const AppLocalizations& texts) {
  auto accepting = arguments.controller->accept(arguments.token);
  const InviteAcceptResult result = co_await std::move(accepting);
  if (!arguments.context) co_return false;
  const InviteAcceptPorts& ports = arguments.ports;
  if (!result.accepted) {
    if (inviteAcceptRetryable(result.error)) {
      offerRetry(arguments, result.error, texts);
    } else {
      ports.toasts->error(inviteAcceptErrorText(result.error, texts));
    }
    co_return false;
  }
  const AcceptedInvite& accepted = *result.accepted;
  auto haptic = HapticFeedbackHelper::mediumImpact();
  co_await std::move(haptic);
  if (!arguments.context) co_return false;
  const QString name = shownName(accepted.owner, texts);
  ports.toasts->notice(accepted.alreadyAccepted ? texts.inviteAlreadyAccepted(name)
                                                : texts.inviteAcceptedNamed(name));
  ports.shell->selectMailTab();
  detach(ports.shell->refreshLibrary(), QStringLiteral("InviteAccept"));
  auto finding = ports.mail->findCorrespondent(accepted.owner.id);
  const std::optional<Correspondent> owner = co_await std::move(finding);
  if (arguments.context) {
    if (owner) ports.mail->openConversation(*owner);
    if (arguments.sheetContext) ports.sheets->completeSheetFlow(arguments.sheetContext);
  }
  co_return true;
}

QCoro::Task<bool> runFlow(FlowArguments arguments) {
  if (!arguments.context || !arguments.controller) co_return false;
  const AppLocalizations& texts = arguments.ports.localizations();
  auto previewing = arguments.controller->preview(arguments.token);
  const InvitePreviewResult preview = co_await std::move(previewing);
  if (!arguments.context || !arguments.controller) co_return false;
  if (preview.error && isTransientFailure(preview.error)) {
    offerRetry(arguments, preview.error, texts);
    co_return false;
  }
  // An empty or finally failed preview does not stop the flow: the acceptance reports it.
  if (preview.preview && meetsSomeoneNew(arguments, *preview.preview)) {
    QObject* over =
        arguments.sheetContext ? arguments.sheetContext.data() : arguments.context.data();
    auto asking = arguments.ports.sheets->showWelcome(*preview.preview, over);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!arguments.context || !arguments.controller || answer != true) co_return false;
  }
  auto accepting = accept(std::move(arguments), texts);
  co_return co_await std::move(accepting);
}

}  // namespace

QString inviteAcceptErrorText(const std::exception_ptr& error, const AppLocalizations& texts) {
  if (!error) return texts.inviteClipboardAcceptError();
  try {
    std::rethrow_exception(error);
  } catch (const ApiError& apiError) {
    switch (apiError.code()) {
      case ApiErrorCode::notFound:
        return texts.inviteAcceptGone();
      case ApiErrorCode::inviteSelfUse:
        return texts.inviteAcceptOwn();
      case ApiErrorCode::inviteLimitReached:
      case ApiErrorCode::conflict:
        return texts.inviteAcceptSpent();
      default:
        if (isServerFault(apiError.status())) return texts.commonServerError();
    }
  } catch (const HttpStatusException& status) {
    if (isServerFault(status.statusCode())) return texts.commonServerError();
  } catch (const AuthFailure& failure) {
    if (failure.code() == QLatin1String("service-unavailable")) return texts.commonServerError();
  } catch (...) {
  }
  if (isTransientFailure(error)) return texts.inviteAcceptOffline();
  return texts.inviteClipboardAcceptError();
}

bool inviteAcceptRetryable(const std::exception_ptr& error) {
  return error && isTransientFailure(error);
}

QCoro::Task<bool> acceptInviteWithWelcome(QPointer<QObject> context, QString token,
                                          QPointer<InvitesStateController> controller,
                                          InviteAcceptPorts ports, QPointer<QObject> sheetContext) {
  auto running = runFlow(FlowArguments{std::move(context), std::move(token), std::move(controller),
                                       std::move(ports), std::move(sheetContext)});
  co_return co_await std::move(running);
}

void handOffInviteLink(InviteToasts& speaker, const ShareOrigin& /*origin*/, const QString& link,
                       const AppLocalizations& texts) {
  speaker.copy(link, texts.inviteLinkCopied());
}

}  // namespace lyrette
