#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QQuickItem>
#include <QVariantList>

#include <memory>
#include <optional>

#include "core/app/locale/app_locale.h"
#include "core/app/theme/app_density.h"
#include "core/data/models/library_auto_archive.h"

namespace lyrette {

class AppLocalizations;
class AppLocalizationsObject;
class LocaleController;
class ProfileStateController;
class ThemeStateController;

// One row of a choice list: the value's index, its texts and glyph (an icon font ligature;
// empty: none).
struct ChoiceRow {
  int value = 0;
  QString label;
  QString description;
  QString glyph;
  bool operator==(const ChoiceRow&) const = default;
};

namespace SettingsChoices {
// In the order the appearance page lists them: light, system, dark.
QList<ChoiceRow> themeModes(const AppLocalizations& texts);
QList<ChoiceRow> glassModes(const AppLocalizations& texts);
QList<ChoiceRow> densities(const AppLocalizations& texts);
// Every app language in the enum's order; the system row describes what it resolves to on
// these platform locales.
QList<ChoiceRow> languages(const AppLocalizations& texts, const QList<QLocale>& platformLocales);
QString archiveLabel(LibraryAutoArchive value, const AppLocalizations& texts);
QList<ChoiceRow> archiveChoices(const AppLocalizations& texts);
QVariantList toVariant(const QList<ChoiceRow>& rows);
}  // namespace SettingsChoices

// The device-level settings of the appearance and language pages: the theme controller's mode,
// glass and density, and the app language. Choosing the selected value does nothing.
class DeviceSettingsModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int themeMode READ themeMode NOTIFY changed)
  Q_PROPERTY(int glass READ glass NOTIFY changed)
  Q_PROPERTY(int density READ density NOTIFY changed)
  Q_PROPERTY(int locale READ locale NOTIFY changed)
  Q_PROPERTY(QVariantList themeModes READ themeModes NOTIFY changed)
  Q_PROPERTY(QVariantList glassModes READ glassModes NOTIFY changed)
  Q_PROPERTY(QVariantList densities READ densities NOTIFY changed)
  Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)

 public:
  explicit DeviceSettingsModel(QQuickItem* parent = nullptr);

  void setControllers(std::shared_ptr<ThemeStateController> theme,
                      std::shared_ptr<LocaleController> locale, const AppLocalizations* texts);

  int themeMode() const;
  int glass() const;
  int density() const;
  int locale() const;
  QVariantList themeModes() const;
  QVariantList glassModes() const;
  QVariantList densities() const;
  QVariantList languages() const;

  // Each returns whether a setter was called.
  Q_INVOKABLE bool chooseThemeMode(int mode);
  Q_INVOKABLE bool chooseGlass(int glass);
  Q_INVOKABLE bool chooseDensity(int density);
  Q_INVOKABLE bool chooseLocale(int locale);

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  std::shared_ptr<ThemeStateController> _theme;
  std::shared_ptr<LocaleController> _locale;
  const AppLocalizations* _texts = nullptr;
};

// The archive page: the profile's auto-archive hours as one of four choices, written with the
// tick moved at once; taps while a write runs are ignored.
class LibraryArchiveModel : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The chosen value's index, or -1 when the stored hours match no choice.
  Q_PROPERTY(int chosen READ chosen NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)

 public:
  explicit LibraryArchiveModel(QQuickItem* parent = nullptr);
  ~LibraryArchiveModel() override;

  void setController(ProfileStateController* controller, const AppLocalizations* texts);
  int chosen() const;
  bool saving() const { return _saving; }
  QVariantList choices() const;

  Q_INVOKABLE void select(int value);
  QCoro::Task<> selectTask(LibraryAutoArchive value);

 Q_SIGNALS:
  void changed();
  // A write failed; the page shows the toast.
  void failed(const QString& text);

 protected:
  void componentComplete() override;

 private:
  ProfileStateController* _controller = nullptr;
  const AppLocalizations* _texts = nullptr;
  std::optional<LibraryAutoArchive> _pending;
  bool _saving = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
