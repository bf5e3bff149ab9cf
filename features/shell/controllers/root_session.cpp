#include "features/shell/controllers/root_session.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/data/auth_ports.h"
#include "features/profile/controllers/profile_locale_sync.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/shell/navigation/auth_guard.h"

namespace lyrette {

namespace {

// The session's view of the profile controller: signed in while it holds a profile.
class ProfileSessionPort final : public AuthProfilePort {
 public:
  explicit ProfileSessionPort(std::shared_ptr<ProfileStateController> profiles)
      : _profiles(std::move(profiles)) {}
  bool hasProfile() const override { return _profiles->signedIn(); }
  void setProfile(const UserProfile& profile) override { _profiles->setProfile(profile); }
  void clearProfile() override { _profiles->clearProfile(); }

 private:
  std::shared_ptr<ProfileStateController> _profiles;
};

}  // namespace

RootSession::RootSession(QQuickItem* parent)
    : QQuickItem(parent), _guard(std::make_unique<AuthGuardSource>()) {
  // The root is built before it is placed under the record: build once it is there.
  new AncestorWatch(
      this, [this] { build(); }, this);
}

RootSession::~RootSession() {
  if (_auth) _auth->dispose();
  _localeSync.reset();
  _auth.reset();
  if (_profile) _profile->dispose();
}

void RootSession::build() {
  if (_auth) return;
  auto* inherited = findScope<DependencyInherited>(this);
  if (!inherited) return;
  Dependencies& dependencies = *inherited->dependencies();
  if (!dependencies.api.isSet() || !dependencies.authGateway.isSet()) return;
  _profile = std::make_shared<ProfileStateController>(dependencies.api.get());
  // No push service exists on this platform yet: the session skips its push steps.
  _auth = std::make_unique<AuthStateController>(
      dependencies.api.get(), dependencies.authGateway.get(),
      std::make_shared<ProfileSessionPort>(_profile), nullptr, dependencies.sessionEnd.get(),
      dependencies.tokenStorage.get(), dependencies.localTraces.get());
  if (dependencies.localeController.isSet()) {
    _localeSync =
        std::make_unique<ProfileLocaleSync>(*_profile, *dependencies.localeController.get());
  }
  connect(_profile.get(), &ProfileStateController::stateChanged, this, &RootSession::updateGuard);
  connect(_auth.get(), &AuthStateController::stateChanged, this, &RootSession::updateGuard);
  updateGuard();
  Q_EMIT servicesChanged();
}

void RootSession::updateGuard() {
  const AuthState auth = _auth->state();
  const SessionCheck session = auth.restoreStalled                    ? SessionCheck::stalled
                               : auth.stateType == StateType::loading ? SessionCheck::checking
                                                                      : SessionCheck::settled;
  _guard->setInput({_profile->signedIn(), session});
}

}  // namespace lyrette
