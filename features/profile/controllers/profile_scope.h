#pragma once

#include "core/scopes/scope_attached.h"
#include "core/scopes/scope_controller.h"
#include "features/profile/controllers/profile_state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

#include <optional>

namespace lyrette {

class ProfileScopeAttached;

// Hands the process's profile controller to every view below it. The app root creates the
// controller and mounts this scope; a profile held here is what the rest of the app reads as
// a signed-in user. Views follow the profile through the attached `ProfileScope.state`
// (state aspect) and reach the controller through `ProfileScope.controller`, which never
// notifies on a profile change (controller aspect).
class ProfileScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(ProfileScopeAttached)
  Q_PROPERTY(lyrette::ProfileStateController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)

 public:
  explicit ProfileScope(QQuickItem* parent = nullptr);
  ~ProfileScope() override;

  ProfileStateController* controller() const { return _controller.get(); }
  void setController(ProfileStateController* controller);
  ProfileState state() const { return controller() ? controller()->state() : ProfileState{}; }

  // Lookups from a view: the scope error naming ProfileScope when none is above context.
  // A C++ view that must follow the profile connects to the scope's stateChanged.
  static ProfileStateController& controllerOf(const QQuickItem* context);
  static ProfileState stateOf(const QQuickItem* context);
  static std::optional<UserProfile> profileOf(const QQuickItem* context);
  // The profile's primary platform; none without a profile or without a platform.
  static std::optional<QString> platformOf(const QQuickItem* context);
  // The scope serving context: the nearest above it, else the one in context's window (sheets
  // and layers lie above the app's scopes); none when neither is there.
  static ProfileScope* servingOf(const QQuickItem* context);

  static ProfileScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void controllerChanged();
  // The profile changed by equality (or the controller was replaced).
  void stateChanged();

 private:
  ScopeController<ProfileStateController> _controller;
};

class ProfileScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::ProfileState state READ state NOTIFY stateChanged)
  Q_PROPERTY(lyrette::ProfileStateController* controller READ controller NOTIFY controllerChanged)
  // The profile's primary platform id; empty without a profile or a platform.
  Q_PROPERTY(QString primaryPlatform READ primaryPlatform NOTIFY stateChanged)

 public:
  explicit ProfileScopeAttached(QQuickItem* item);

  // The state without a profile, and no controller, while no scope is above.
  ProfileState state() const;
  ProfileStateController* controller() const;
  QString primaryPlatform() const;

 Q_SIGNALS:
  void stateChanged();
  void controllerChanged();

 private:
  ProfileScope* _scope() const { return scope<ProfileScope>(); }
};

}  // namespace lyrette
