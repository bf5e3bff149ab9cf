#pragma once

#include "core/app/push/push_channel.h"
#include "core/app/push/push_state.h"
#include "core/data/models/notification_preferences.h"
#include "core/data/models/user_profile.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/choice_menu_model.h"
#include "features/profile/screen/digest_hour_tile_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;

class ProfileStateController;
struct PushState;

// What the notifications page shows for a push state and a profile.
struct NotificationsSections {
  // The preferences the kinds section edits; none hides it (push not on, or no profile).
  std::optional<NotificationPreferences> preferences;
  // The digest-hour tile: some kind goes to the digest.
  bool digestHour = false;
  bool operator==(const NotificationsSections&) const = default;

  static NotificationsSections of(PushStatus status, const std::optional<UserProfile>& profile);
};

// The notifications page's logic: the device's push switch, the hint under it, and, while push
// is on, the delivery of each kind of news and the digest hour, written into the profile.
class NotificationsModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // Found in the scopes above; a host without them (the gallery) hands them in.
  Q_PROPERTY(lyrette::PushStateController* pushController READ pushController WRITE
                 setPushController NOTIFY changed)
  Q_PROPERTY(lyrette::ProfileStateController* profileController READ profileController WRITE
                 setProfileController NOTIFY changed)
  Q_PROPERTY(bool on READ on NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  Q_PROPERTY(bool showsOpenSettings READ showsOpenSettings NOTIFY changed)
  Q_PROPERTY(bool kindsShown READ kindsShown NOTIFY changed)
  // One row per kind: {kind, title, icon, value, valueLabel, hint}.
  Q_PROPERTY(QVariantList kinds READ kinds NOTIFY changed)
  // The delivery choices in order: {value, label, detail, icon}.
  Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)
  Q_PROPERTY(bool digestShown READ digestShown NOTIFY changed)
  Q_PROPERTY(int digestHour READ digestHour NOTIFY changed)
  // The digest hour as clock text ("7:00 PM").
  Q_PROPERTY(QString digestHourText READ digestHourText NOTIFY changed)

 public:
  explicit NotificationsModel(QQuickItem* parent = nullptr);
  ~NotificationsModel() override;

  void setControllers(PushStateController* push, ProfileStateController* profile,
                      const AppLocalizations* texts);

  PushStateController* pushController() const { return _push; }
  void setPushController(PushStateController* push) { setControllers(push, _profile, _texts); }
  ProfileStateController* profileController() const { return _profile; }
  void setProfileController(ProfileStateController* profile) {
    setControllers(_push, profile, _texts);
  }
  bool on() const;
  bool busy() const;
  QString hint() const;
  bool showsOpenSettings() const;
  bool kindsShown() const { return sections().preferences.has_value(); }
  QVariantList kinds() const;
  QVariantList choices() const;
  bool digestShown() const { return sections().digestHour; }
  int digestHour() const;
  QString digestHourText() const;

  // Switches push on or off; a failure shows the error toast.
  QCoro::Task<> toggle(bool wanted);
  // Writes one change into the profile: true when saved, false after the error toast.
  QCoro::Task<bool> write(NotificationPreferencesPatch patch);

  Q_INVOKABLE void setPush(bool wanted);
  Q_INVOKABLE void openSystemSettings();
  // A kind's menu tile writes the picked delivery (by name) for that kind.
  Q_INVOKABLE void bindKindTile(lyrette::ChoiceMenuTileModel* tile, const QString& kind);
  // The digest tile's submit: the hour written alone; answers through the tile model.
  Q_INVOKABLE void bindDigestTile(lyrette::DigestHourTileModel* tile);

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  NotificationsSections sections() const;
  PushState pushState() const;

  QPointer<PushStateController> _push;
  QPointer<ProfileStateController> _profile;
  const AppLocalizations* _texts = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
