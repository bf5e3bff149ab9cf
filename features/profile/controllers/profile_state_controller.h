#pragma once

#include "core/data/models/user_profile.h"
#include "core/utils/controllers/state_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class OrvantaAPI;
struct UpdateProfileRequest;

// The signed-in user's profile; without one nobody is signed in.
struct ProfileState {
  Q_GADGET
  QML_VALUE_TYPE(profileState)
  Q_PROPERTY(bool signedIn READ signedIn CONSTANT)
  Q_PROPERTY(QString id READ id CONSTANT)
  Q_PROPERTY(QString name READ name CONSTANT)
  Q_PROPERTY(QString username READ username CONSTANT)
  Q_PROPERTY(QString avatarUrl READ avatarUrl CONSTANT)

 public:
  std::optional<UserProfile> profile{};

  bool signedIn() const { return profile.has_value(); }
  // Empty texts without a profile (or without an avatar).
  QString id() const { return profile ? profile->id : QString(); }
  QString name() const { return profile ? profile->name : QString(); }
  QString username() const { return profile ? profile->username : QString(); }
  QString avatarUrl() const { return profile ? profile->avatarUrl.value_or(QString()) : QString(); }

  bool operator==(const ProfileState&) const = default;
};

// Holds the signed-in user's profile for the whole process. Sign-in puts it in and sign-out
// takes it out at once; the settings change it only through the queued writes.
class ProfileStateController : public StateController<ProfileState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the app root")
  Q_PROPERTY(lyrette::ProfileState state READ state NOTIFY stateChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)

 public:
  explicit ProfileStateController(std::shared_ptr<OrvantaAPI> api, QObject* parent = nullptr);

  bool signedIn() const { return state().signedIn(); }
  const std::optional<UserProfile>& profile() const { return state().profile; }

  // Not handlers: both take effect at once, also while a write waits for its answer.
  void setProfile(UserProfile profile);
  void clearProfile();

  // Handler "write profile"; a failure reaches the observer and is thrown again. Without a
  // profile nothing is sent. An answer that arrives after the profile was cleared or replaced
  // by another account is dropped.
  QCoro::Task<> writeProfile(UpdateProfileRequest request);
  QCoro::Task<> removeAvatar();
  // Handler "write avatar": asks for an upload address, PUTs the JPEG there, then writes the
  // stored picture's address into the profile, all inside the one handler.
  // stored hears the picture's address once its bytes are there, before the profile names it:
  // whatever shows the profile's picture then can already show these bytes.
  QCoro::Task<> writeAvatar(QByteArray jpeg, std::function<void(const QString& url)> stored = {});

 Q_SIGNALS:
  // The app-wide signed-in signal: a profile came or went.
  void signedInChanged(bool signedIn);

 private:
  void _commit(std::optional<UserProfile> profile);
  QCoro::Task<> _write(UpdateProfileRequest request);

  std::shared_ptr<OrvantaAPI> _api;
};

}  // namespace lyrette
