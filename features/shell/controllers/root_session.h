#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

#include "features/auth/controllers/auth_state_controller.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/shell/navigation/auth_guard.h"

namespace lyrette {

class ProfileLocaleSync;
class AuthProfilePort;

// The account controllers of the app root, made from the Dependencies record above it: the
// profile controller, the auth controller over it, the profile-locale sync, and the root
// navigator's guard input, which follows both controllers.
class RootSession : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ProfileStateController* profileController READ profileController NOTIFY
                 servicesChanged)
  Q_PROPERTY(
      lyrette::AuthStateController* authController READ authController NOTIFY servicesChanged)
  Q_PROPERTY(lyrette::AuthGuardSource* guardSource READ guardSource CONSTANT)

 public:
  explicit RootSession(QQuickItem* parent = nullptr);
  ~RootSession() override;

  ProfileStateController* profileController() const { return _profile.get(); }
  AuthStateController* authController() const { return _auth.get(); }
  AuthGuardSource* guardSource() const { return _guard.get(); }

 Q_SIGNALS:
  void servicesChanged();

 private:
  void build();
  void updateGuard();

  std::unique_ptr<AuthGuardSource> _guard;
  std::shared_ptr<ProfileStateController> _profile;
  std::unique_ptr<AuthStateController> _auth;
  std::unique_ptr<ProfileLocaleSync> _localeSync;
};

}  // namespace lyrette
