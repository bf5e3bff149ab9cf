#include "features/profile/controllers/profile_state_controller.h"

#include <QUrl>

#include <stdexcept>

#include "core/data/models/profile_records.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

namespace lyrette {

ProfileStateController::ProfileStateController(std::shared_ptr<OrvantaAPI> api, QObject* parent)
    : StateController(QStringLiteral("ProfileStateController"), ProfileState{}, parent),
      _api(std::move(api)) {}

void ProfileStateController::_commit(std::optional<UserProfile> profile) {
  const bool wasSignedIn = signedIn();
  setState(ProfileState{std::move(profile)});
  if (wasSignedIn != signedIn()) Q_EMIT signedInChanged(signedIn());
}

void ProfileStateController::setProfile(UserProfile profile) {
  const QString id = profile.id;
  logInfo(QStringLiteral("[ProfileStateController] Profile set: %1 (@%2)")
              .arg(profile.name, profile.username));
  _commit(std::move(profile));
  CrashReporter::identify(id);
}

void ProfileStateController::clearProfile() {
  _commit(std::nullopt);
  CrashReporter::identify(std::nullopt);
  logDebug(QStringLiteral("[ProfileStateController] Profile cleared"));
}

// GCC 12 destroys temporaries of a co_await expression twice: every call is made into a task
// first, and the task is awaited on its own.
QCoro::Task<> ProfileStateController::writeProfile(UpdateProfileRequest request) {
  auto writing = rethrowing(QStringLiteral("write profile"), [this, request]() -> QCoro::Task<> {
    auto write = _write(request);
    co_await std::move(write);
  });
  co_await std::move(writing);
}

QCoro::Task<> ProfileStateController::removeAvatar() {
  auto writing = writeProfile(UpdateProfileRequest{.avatarUrl = std::optional<QString>()});
  co_await std::move(writing);
}

QCoro::Task<> ProfileStateController::writeAvatar(QByteArray jpeg,
                                                  std::function<void(const QString&)> stored) {
  auto writing =
      rethrowing(QStringLiteral("write avatar"), [this, jpeg, stored]() -> QCoro::Task<> {
        QPointer<ProfileStateController> self(this);
        auto asking = _api->getAvatarUploadUrl();
        const AvatarUploadUrl slot = co_await std::move(asking);
        // The stored address becomes every viewer's avatar: only an https one is written.
        const QUrl object(slot.objectUrl, QUrl::StrictMode);
        if (!object.isValid() || object.scheme() != u"https" || object.host().isEmpty()) {
          throw std::invalid_argument("objectUrl: an avatar is stored at an https address only");
        }
        auto uploading = _api->uploadAvatarToPresignedUrl(jpeg, slot.uploadUrl);
        co_await std::move(uploading);
        if (!self) co_return;
        if (stored) stored(slot.objectUrl);
        auto write =
            _write(UpdateProfileRequest{.avatarUrl = std::optional<QString>(slot.objectUrl)});
        co_await std::move(write);
      });
  co_await std::move(writing);
}

QCoro::Task<> ProfileStateController::_write(UpdateProfileRequest request) {
  if (!profile()) co_return;
  const QString id = profile()->id;
  QPointer<ProfileStateController> self(this);
  auto updating = _api->updateProfile(request);
  const std::optional<UserProfile> answer = co_await std::move(updating);
  if (!self) co_return;
  // The user signed out or another account signed in meanwhile: the answer is stale.
  if (!profile() || profile()->id != id) co_return;
  _commit(answer ? *answer : request.applyTo(*profile()));
}

}  // namespace lyrette
