#include "features/share_target/controllers/share_target_state_controller.h"

#include "core/app/sharing/share_suggestions.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/share_target/data/share_target_host.h"

namespace lyrette {

ShareTargetStateController::ShareTargetStateController(ShareTargetHost* host,
                                                       std::shared_ptr<AuthGateway> gateway,
                                                       std::shared_ptr<OrvantaAPI> api,
                                                       ProfileStateController* profile,
                                                       Clock& clock, QObject* parent)
    : StateController(QStringLiteral("ShareTargetStateController"), ShareTargetState{}, parent),
      _host(host),
      _gateway(std::move(gateway)),
      _api(std::move(api)),
      _profile(profile),
      _clock(clock) {}

// GCC 12 destroys temporaries of a co_await expression twice: every call is made into a task
// first, and the task is awaited on its own.
QCoro::Task<> ShareTargetStateController::open() {
  auto running = handle(QStringLiteral("open"), [this]() -> QCoro::Task<> {
    QPointer<ShareTargetStateController> self(this);
    std::optional<QString> text;
    std::optional<QString> recipient;
    try {
      setState(state().copyWith({.stateType = StateType::loading}));
      if (!_host) throw std::runtime_error("the share-target host is gone");
      auto askingText = _host->sharedText();
      text = co_await std::move(askingText);
      if (!self) co_return;
      if (!_host) throw std::runtime_error("the share-target host is gone");
      auto askingRecipient = _host->suggestedRecipient();
      recipient = co_await std::move(askingRecipient);
    } catch (...) {
      logWarning(QStringLiteral("[ShareTargetStateController] The host did not answer: ") +
                 describeError(std::current_exception()));
      text.reset();
      recipient.reset();
    }
    if (!self) co_return;
    auto landing = _land(std::move(text), std::move(recipient));
    co_await std::move(landing);
  });
  co_await std::move(running);
}

QCoro::Task<> ShareTargetStateController::_land(std::optional<QString> text,
                                                std::optional<QString> recipient) {
  const bool signedIn = _gateway && _gateway->hasSession();
  logInfo(QStringLiteral("[ShareTargetStateController] Landed %1 characters, %2")
              .arg(text ? text->size() : 0)
              .arg(signedIn ? QStringLiteral("signed in") : QStringLiteral("signed out")));
  setState(state().copyWith({.stateType = StateType::success,
                             .text = std::move(text),
                             .recipientId = std::move(recipient),
                             .signedIn = signedIn}));
  if (signedIn) detach(_loadProfile());
  co_return;
}

QCoro::Task<> ShareTargetStateController::_loadProfile() {
  QPointer<ShareTargetStateController> self(this);
  // The client outlives the call even when the window closes meanwhile.
  const std::shared_ptr<OrvantaAPI> api = _api;
  try {
    auto asking = api->authIntrospect();
    auto answer = co_await std::move(asking);
    if (!self || isDisposed() || !_profile) co_return;
    _profile->setProfile(std::move(answer.user));
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
    logWarning(QStringLiteral("[ShareTargetStateController] Profile skipped: ") +
                   describeError(std::current_exception()),
               currentStack());
  }
}

QCoro::Task<> ShareTargetStateController::finish() {
  auto running = handle(QStringLiteral("finish"), [this]() -> QCoro::Task<> {
    QPointer<ShareTargetStateController> self(this);
    auto settling = ShareSuggestions::settled(_clock);
    co_await std::move(settling);
    if (!self || !_host) co_return;
    auto finishing = _host->finish();
    co_await std::move(finishing);
  });
  co_await std::move(running);
}

}  // namespace lyrette
