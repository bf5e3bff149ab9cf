#include "features/invites/controllers/invites_state_controller.h"

#include "core/data/errors/failure_classification.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

namespace lyrette {

QString titleIn(const PendingInvite& invite, const AppLocalizations& texts) {
  return invite.label && !invite.label->isEmpty() ? *invite.label : texts.inviteRowTitle();
}

InvitesState InvitesState::copyWith(const Changes& changes) const {
  return InvitesState{
      .stateType = changes.stateType.valueOr(stateType),
      .invites = changes.invites.valueOr(invites),
      .isCreating = changes.isCreating.valueOr(isCreating),
      .revokingId = changes.revokingId.valueOr(revokingId),
  };
}

namespace {

bool isNotFound(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiError& apiError) {
    return apiError.code() == ApiErrorCode::notFound;
  } catch (...) {
    return false;
  }
}

// Error texts go out without invite tokens, query strings or bodies.
QString describe(const std::exception_ptr& error) {
  const OutwardError outward = outwardError(error);
  if (const auto* text = std::get_if<QString>(&outward)) return *text;
  return describeError(error);
}

}  // namespace

InvitesStateController::InvitesStateController(std::shared_ptr<OrvantaAPI> api, QObject* parent)
    : StateController(QStringLiteral("InvitesStateController"), InvitesState{}, parent),
      _api(std::move(api)) {}

QCoro::Task<> InvitesStateController::_syncInvites(bool fresh) {
  QPointer<InvitesStateController> self(this);
  // Only a list already read may skip the cache; before that the cached copy shows first.
  const bool skipCache = fresh && state().stateType == StateType::success;
  auto stream = _api->watchPendingInvites(skipCache);
  auto it = co_await stream.begin();
  while (it != stream.end()) {
    if (!self) co_return;
    setState(state().copyWith({.stateType = StateType::success, .invites = *it}));
    co_await ++it;
  }
}

// GCC 12 destroys temporaries of a co_await expression twice: every call is made into a task
// first, and the task is awaited on its own.
QCoro::Task<> InvitesStateController::load() {
  auto loading = handle(
      QStringLiteral("load"),
      [this]() -> QCoro::Task<> {
        QPointer<InvitesStateController> self(this);
        setState(state().copyWith({.stateType = StateType::loading}));
        auto reading = _syncInvites(false);
        co_await std::move(reading);
        if (!self) co_return;
        logInfo(QStringLiteral("[InvitesStateController] Loaded %1 invites")
                    .arg(state().invites.size()));
      },
      [self = QPointer(this)](std::exception_ptr, QString) -> QCoro::Task<> {
        // A list already shown (cached or read before) stays shown.
        if (self && self->state().stateType != StateType::success) {
          self->setState(self->state().copyWith({.stateType = StateType::failure}));
        }
        co_return;
      });
  co_await std::move(loading);
}

QCoro::Task<> InvitesStateController::refresh() {
  auto refreshing = rethrowing(QStringLiteral("refresh"), [this]() -> QCoro::Task<> {
    auto reading = _syncInvites(true);
    co_await std::move(reading);
  });
  co_await std::move(refreshing);
}

QCoro::Task<std::optional<PendingInvite>> InvitesStateController::create(
    std::optional<QString> label, std::optional<int> usageLimit) {
  // Set before the handler waits in the queue, so the button shows progress at once.
  setState(state().copyWith({.isCreating = true}));
  auto creating = outcome<PendingInvite>(
      QStringLiteral("create"),
      [this, label, usageLimit]() -> QCoro::Task<PendingInvite> {
        QPointer<InvitesStateController> self(this);
        auto sending = _api->createInvite(label, usageLimit);
        PendingInvite invite = co_await std::move(sending);
        if (self) {
          QList<PendingInvite> invites = state().invites;
          invites.append(invite);
          setState(state().copyWith({.invites = std::move(invites), .isCreating = false}));
          logInfo(QStringLiteral("[InvitesStateController] Created invite: ") + invite.id);
        }
        co_return invite;
      },
      [self = QPointer(this)](std::exception_ptr, QString) -> QCoro::Task<> {
        if (self) self->setState(self->state().copyWith({.isCreating = false}));
        co_return;
      });
  co_return co_await std::move(creating);
}

void InvitesStateController::_releaseRevoking(const QString& id) {
  // A revoke started since keeps its id.
  if (state().revokingId == id) setState(state().copyWith({.revokingId = std::nullopt}));
}

QCoro::Task<bool> InvitesStateController::revoke(QString id) {
  setState(state().copyWith({.revokingId = id}));
  auto revoking = succeeded(
      QStringLiteral("revoke"),
      [this, id]() -> QCoro::Task<bool> {
        QPointer<InvitesStateController> self(this);
        std::exception_ptr failure;
        try {
          auto sending = _api->revokeInvite(id);
          co_await std::move(sending);
        } catch (...) {
          failure = std::current_exception();
        }
        if (failure) {
          if (!isNotFound(failure)) std::rethrow_exception(failure);
          logInfo(QStringLiteral("[InvitesStateController] Invite already gone: ") + id);
        }
        if (!self) co_return true;
        _releaseRevoking(id);
        QList<PendingInvite> invites = state().invites;
        invites.removeIf([&](const PendingInvite& invite) { return invite.id == id; });
        setState(state().copyWith({.invites = std::move(invites)}));
        logInfo(QStringLiteral("[InvitesStateController] Revoked invite: ") + id);
        co_return true;
      },
      [self = QPointer(this), id](std::exception_ptr, QString) -> QCoro::Task<> {
        if (self) self->_releaseRevoking(id);
        co_return;
      });
  co_return co_await std::move(revoking);
}

void InvitesStateController::_observe(const QString& handler, const std::exception_ptr& error) {
  logWarning(
      QStringLiteral("[InvitesStateController] %1 failed: %2").arg(handler, describe(error)));
  reportError(error);
}

QCoro::Task<InvitePreviewResult> InvitesStateController::preview(QString token) {
  QPointer<InvitesStateController> self(this);
  try {
    auto asking = _api->previewInvite(token);
    std::optional<InvitePreview> preview = co_await std::move(asking);
    co_return InvitePreviewResult{nullptr, std::move(preview)};
  } catch (const std::exception&) {
    const auto error = std::current_exception();
    if (self) _observe(QStringLiteral("preview"), error);
    co_return InvitePreviewResult{error, std::nullopt};
  }
}

QCoro::Task<InviteAcceptResult> InvitesStateController::accept(QString token) {
  QPointer<InvitesStateController> self(this);
  try {
    auto sending = _api->acceptInvite(token);
    AcceptedInvite accepted = co_await std::move(sending);
    logInfo(QStringLiteral("[InvitesStateController] Accepted invite (already: %1)")
                .arg(accepted.alreadyAccepted ? "true" : "false"));
    co_return InviteAcceptResult{std::move(accepted), nullptr};
  } catch (const std::exception&) {
    const auto error = std::current_exception();
    if (isNotFound(error)) {
      logInfo(QStringLiteral("[InvitesStateController] Invite link is gone"));
    } else if (self) {
      _observe(QStringLiteral("accept"), error);
    }
    co_return InviteAcceptResult{std::nullopt, error};
  }
}

}  // namespace lyrette
