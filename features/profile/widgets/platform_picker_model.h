#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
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
  Q_PROPERTY(int axis READ axis WRITE setAxis NOTIFY changed)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // 0 loading, 1 failed (or no platform), 2 ready.
  Q_PROPERTY(int loadState READ loadState NOTIFY changed)
  // Each platform as {id, name, logoUrl}, in the server's order.
  Q_PROPERTY(QVariantList platforms READ platforms NOTIFY changed)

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

  int loadState() const { return _loadState; }
  QVariantList platforms() const { return _platforms; }
  // Loads the platform list again (the retry of the error state).
  Q_INVOKABLE void load();
  // A tile was tapped; `saved` follows when it became the primary platform.
  Q_INVOKABLE void pick(const QString& platformId);

  // True when the pick was saved as the primary platform (the sheet then closes with it).
  QCoro::Task<bool> select(QString platformId);

 Q_SIGNALS:
  void changed();
  void failed(const QString& text);
  void saved(const QString& platformId);

 protected:
  void componentComplete() override;

 private:
  std::optional<QString> _primary() const;
  QCoro::Task<> _load();
  QCoro::Task<> _pick(QString platformId);
  QCoro::Task<bool> _selectListening(QString platformId);
  QCoro::Task<> _selectCovers(QString platformId);

  ProfileStateController* _profile = nullptr;
  std::shared_ptr<TrackLensController> _lens;
  const AppLocalizations* _texts = nullptr;
  std::shared_ptr<OrvantaAPI> _api;
  int _loadState = 0;
  QVariantList _platforms;
  int _axis = listening;
  std::optional<QString> _pending;
  bool _saving = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
