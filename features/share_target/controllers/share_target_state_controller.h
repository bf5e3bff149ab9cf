#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "features/share_target/controllers/share_target_state.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>

#include <memory>

namespace lyrette {

class AuthGateway;
class OrvantaAPI;
class ProfileStateController;
class ShareTargetHost;

// Asks the host what was shared, lands it with whether a session exists, loads the profile of
// that session in the background, and ends the window through the host.
class ShareTargetStateController : public StateController<ShareTargetState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by ShareTargetScope")
  Q_PROPERTY(lyrette::ShareTargetState state READ state NOTIFY stateChanged)

 public:
  ShareTargetStateController(ShareTargetHost* host, std::shared_ptr<AuthGateway> gateway,
                             std::shared_ptr<OrvantaAPI> api, ProfileStateController* profile,
                             Clock& clock = Clock::system(), QObject* parent = nullptr);

  // Handler "open": a host that fails lands without text and recipient.
  QCoro::Task<> open();
  // Handler "finish": waits for the share suggestions in flight (at most 4 s), then tells the
  // host the window is done.
  QCoro::Task<> finish();

 private:
  QCoro::Task<> _land(std::optional<QString> text, std::optional<QString> recipient);
  QCoro::Task<> _loadProfile();

  QPointer<ShareTargetHost> _host;
  std::shared_ptr<AuthGateway> _gateway;
  std::shared_ptr<OrvantaAPI> _api;
  QPointer<ProfileStateController> _profile;
  Clock& _clock;
};

}  // namespace lyrette
