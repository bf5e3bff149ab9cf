#pragma once

#include "core/data/models/platform.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;
class OrvantaAPI;
class ProfileStateController;
class TrackLensController;

// The platform picker's choices on its two axes: where tracks open (the profile's primary
// platform, saved on the server with the tick moved at once) and where covers come from (this
// device's override, cleared when it would equal the primary platform).
class PlatformPickerModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("features/profile/controllers/profile_state_controller.h")
  Q_PROPERTY(int axis READ axis WRITE setAxis NOTIFY changed)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // 0 loading, 1 failed (or no platform), 2 ready.
  Q_PROPERTY(int loadState READ loadState NOTIFY changed)
  // Each platform as {id, name, logoUrl}, in the server's order.
  Q_PROPERTY(QVariantList platforms READ platforms NOTIFY changed)
  // The profile whose primary platform is picked, for a picker shown where no profile scope
  // lies above it (a sheet); else the nearest scope's.
  Q_PROPERTY(lyrette::ProfileStateController* profile READ profile WRITE setProfile NOTIFY changed)

 public:
  enum Axis { listening, covers };

  explicit PlatformPickerModel(QQuickItem* parent = nullptr);
  ~PlatformPickerModel() override;

  void setControllers(ProfileStateController* profile, std::shared_ptr<TrackLensController> lens,
                      const AppLocalizations* texts);

  int axis() const { return _axis; }
  void setAxis(int axis);
  // The ticked platform on the present axis; empty for none.
  QString selectedId() const;
  bool saving() const { return _saving; }

  ProfileStateController* profile() const;
  void setProfile(ProfileStateController* profile);

  int loadState() const { return _loadState; }
  QVariantList platforms() const { return _platforms; }
  // Loads the platform list again (the retry of the error state).
  Q_INVOKABLE void load();
  // A tile was tapped; `saved` follows when it became the primary platform.
  Q_INVOKABLE void pick(const QString& platformId);

  // A platform list shown without a server, for the gallery: maps of id, name and logoUrl.
  Q_INVOKABLE void showSample(const QVariantList& platforms);
  // The loaded platform of that id, for a sheet's result; invalid when none.
  Q_INVOKABLE QVariant recordOf(const QString& platformId) const;

  // True when the pick was saved as the primary platform (the sheet then closes with it).
  QCoro::Task<bool> select(QString platformId);

 Q_SIGNALS:
  void changed();
  void failed(const QString& text);
  void saved(const QString& platformId);

 protected:
  void componentComplete() override;

 private:
  void attach();
  std::optional<QString> _primary() const;
  QCoro::Task<> _load();
  void show(const QList<Platform>& platforms, bool loaded);
  QCoro::Task<> _pick(QString platformId);
  QCoro::Task<bool> _selectListening(QString platformId);
  QCoro::Task<> _selectCovers(QString platformId);

  QPointer<ProfileStateController> _profile;
  std::shared_ptr<TrackLensController> _lens;
  const AppLocalizations* _texts = nullptr;
  std::shared_ptr<OrvantaAPI> _api;
  int _loadState = 0;
  QVariantList _platforms;
  QList<Platform> _records;
  int _axis = listening;
  std::optional<QString> _pending;
  bool _saving = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Asks where tracks open: the picker's card on the app's sheet stack, for the profile of the
// nearest scope above context. The platform picked and saved as primary, or none when the sheet
// was dismissed (or nothing could ask).
QCoro::Task<std::optional<Platform>> askPrimaryPlatform(QPointer<QQuickItem> context);

}  // namespace lyrette
