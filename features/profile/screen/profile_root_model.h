#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

#include <memory>
#include <optional>

#include "core/app/locale/app_locale.h"
#include "core/app/push/push_channel.h"
#include "core/app/theme/app_density.h"
#include "core/app/theme/theme_mode.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/platform.h"
#include "core/data/models/user_profile.h"
#include "core/utils/quiet_retry.h"

namespace lyrette {

class AppLocalizations;
class OrvantaAPI;

// What the profile root shows: the identity row and the doors of its five groups with their
// value texts and selection. It follows the profile, the push status, the theme and the language
// from the scopes above it, and loads the platform catalogue once, retrying quietly.
class ProfileRootModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The name of the page open above the root ("profileAppearance"); empty at the root.
  Q_PROPERTY(QString openedName READ openedName WRITE setOpenedName NOTIFY changed)
  Q_PROPERTY(bool masterDetail READ masterDetail WRITE setMasterDetail NOTIFY changed)
  // Each door: {route, label, value (absent: no value), glyph, group, selected}.
  Q_PROPERTY(QJSValue doors READ doors NOTIFY changed)
  Q_PROPERTY(QString identityLabel READ identityLabel NOTIFY changed)
  Q_PROPERTY(QString identitySubtitle READ identitySubtitle NOTIFY changed)
  Q_PROPERTY(bool identityTouched READ identityTouched NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(bool identitySelected READ identitySelected NOTIFY changed)

 public:
  // The inputs, set by the scopes in the app and by tests directly.
  struct Inputs {
    std::optional<UserProfile> profile{};
    PushStatus push = PushStatus::unavailable;
    ThemeMode themeMode = ThemeMode::system;
    AppDensity density = AppDensity::comfortable;
    AppLocale locale = AppLocale::system;
    QHash<QString, Platform> catalog{};
    // None until the Last.fm state has its first answer.
    std::optional<LastfmConnection> lastfm{};
    bool operator==(const Inputs&) const = default;
  };
  struct Door {
    QString route;
    QString label;
    std::optional<QString> value;
    QString glyph;  // an icon font ligature
    int group = 0;
    bool selected = false;
    bool operator==(const Door&) const = default;
  };

  explicit ProfileRootModel(QQuickItem* parent = nullptr);
  ~ProfileRootModel() override;

  // The doors in order, for these inputs in this catalogue's language.
  static QList<Door> doorsOf(const Inputs& inputs, const AppLocalizations& texts, bool masterDetail,
                             const QString& openedName);
  static std::optional<QString> musicAppValue(const Inputs& inputs, const AppLocalizations& texts);
  static std::optional<QString> archiveValue(const std::optional<UserProfile>& profile,
                                             const AppLocalizations& texts);
  static QString appearanceValue(ThemeMode mode, AppDensity density, const AppLocalizations& texts);
  static QString languageValue(AppLocale locale, const AppLocalizations& texts);
  static std::optional<QString> lastfmValue(const std::optional<LastfmConnection>& connection,
                                            const AppLocalizations& texts);

  const Inputs& inputs() const { return _inputs; }
  void setInputs(Inputs inputs);
  void setTexts(const AppLocalizations* texts);

  QString openedName() const { return _openedName; }
  void setOpenedName(const QString& name);
  bool masterDetail() const { return _masterDetail; }
  void setMasterDetail(bool masterDetail);
  QJSValue doors() const;
  QString identityLabel() const;
  QString identitySubtitle() const;
  bool identityTouched() const;
  QString avatarUrl() const;
  bool identitySelected() const;

  // Loads the catalogue from api; a failure schedules another load through the quiet retry.
  void loadCatalog(std::shared_ptr<OrvantaAPI> api);

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  QCoro::Task<> _loadCatalog();
  void _attach();
  void _readScopes();
  Inputs _scopedInputs() const;
  // Before the model is complete, the first reading takes the scopes' state in its place: the
  // page's bindings read the doors once, rather than empty and then all again at completion.
  void _readEarly() const;
  // Every change goes through here: the doors are made again at the next read.
  void _changed();

  mutable Inputs _inputs;
  mutable const AppLocalizations* _texts = nullptr;
  mutable bool _readOnce = false;
  QString _openedName;
  bool _masterDetail = false;
  std::shared_ptr<OrvantaAPI> _api;
  QuietRetry _retry;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  QList<QMetaObject::Connection> _connections;
  mutable std::optional<QJSValue> _doors;
};

}  // namespace lyrette
