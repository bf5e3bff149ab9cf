#pragma once

#include "core/app/theme/app_theme.h"
#include "core/app/theme/theme_mode.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>
#include <vector>

namespace lyrette {

// Marks an item as one of the scopes AppThemeContext looks for: its walk up, made for every
// view and again whenever one moves, then asks a set instead of casting each item three times.
class AppThemeScopeMark {
 public:
  explicit AppThemeScopeMark(const QObject* scope);
  ~AppThemeScopeMark();
  Q_DISABLE_COPY_MOVE(AppThemeScopeMark)
  static bool marks(const QObject* item);

 private:
  const QObject* _scope;
};

// Holds the app's light and dark themes and picks one by the theme mode; every view below
// reads the ambient theme through AppThemeContext.
class AppThemeScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // QML cannot name lower-case enumerators, so views pass the positions: ThemeMode
  // (0 system, 1 light, 2 dark) and AppDensity (0 comfortable, 1 compact).
  Q_PROPERTY(int themeMode READ themeModeIndex WRITE setThemeModeIndex NOTIFY themeChanged)
  Q_PROPERTY(int density READ densityIndex WRITE setDensityIndex NOTIFY themeChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(lyrette::AppColorScheme colors READ colors NOTIFY themeChanged)

 public:
  explicit AppThemeScope(QQuickItem* parent = nullptr);

  ThemeMode themeMode() const { return _themeMode; }
  void setThemeMode(ThemeMode mode);
  // Sets the visual density of both themes.
  AppDensity density() const { return _density; }
  void setDensity(AppDensity density);

  bool dark() const;
  AppColorScheme colors() const { return theme()->scheme; }
  int themeModeIndex() const { return static_cast<int>(_themeMode); }
  void setThemeModeIndex(int mode);
  int densityIndex() const { return static_cast<int>(_density); }
  void setDensityIndex(int density);
  const std::shared_ptr<const AppTheme>& theme() const;

 Q_SIGNALS:
  void themeChanged();

 private:
  void rebuild();

  AppThemeScopeMark _mark{this};
  ThemeMode _themeMode = ThemeMode::dark;
  AppDensity _density = AppDensity::comfortable;
  std::shared_ptr<const AppTheme> _light;
  std::shared_ptr<const AppTheme> _dark;
};

// The density chosen by the user, for the views below.
class AppDensityScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // 0 comfortable, 1 compact.
  Q_PROPERTY(int density READ densityIndex WRITE setDensityIndex NOTIFY densityChanged)

 public:
  using QQuickItem::QQuickItem;
  AppDensity density() const { return _density; }
  void setDensity(AppDensity density);
  int densityIndex() const { return static_cast<int>(_density); }
  void setDensityIndex(int density);

  // The density of the nearest scope above context, or none.
  static std::optional<AppDensity> maybeOf(const QQuickItem* context);

 Q_SIGNALS:
  void densityChanged();

 private:
  AppThemeScopeMark _mark{this};
  AppDensity _density = AppDensity::comfortable;
};

// The platform's text scale for the views below (none here: the desktop leaves it
// unspecified), or a ceiling on the scale (chrome text never grows past it).
class TextScaleScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // 0: inherit the scale from above.
  Q_PROPERTY(double platformScale READ platformScale WRITE setPlatformScale NOTIFY scaleChanged)
  // 0: no ceiling.
  Q_PROPERTY(double ceiling READ ceiling WRITE setCeiling NOTIFY scaleChanged)

 public:
  using QQuickItem::QQuickItem;
  double platformScale() const { return _platformScale; }
  void setPlatformScale(double scale);
  double ceiling() const { return _ceiling; }
  void setCeiling(double ceiling);

  // The platform scale of the nearest scope that sets one, then every ceiling above context.
  static double platformScaleOf(const QQuickItem* context);
  static double ceilingOf(const QQuickItem* context);

 Q_SIGNALS:
  void scaleChanged();

 private:
  AppThemeScopeMark _mark{this};
  double _platformScale = 0;
  double _ceiling = 0;
};

// What a view reads of the ambient theme: `AppThemeContext.colors.surface`,
// `AppThemeContext.textTheme.bodyMedium.font`, `AppThemeContext.tapZone` in QML; the static
// accessors in C++. Text styles come already scaled by the density's text scale.
class AppThemeContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Attached to every item")
  QML_ATTACHED(AppThemeContext)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(lyrette::AppColorScheme colors READ colors NOTIFY changed)
  Q_PROPERTY(lyrette::AppTextTheme textTheme READ textTheme NOTIFY changed)
  Q_PROPERTY(lyrette::AppTextTheme textMuted READ textMuted NOTIFY changed)
  Q_PROPERTY(lyrette::AppTextTheme textDestructive READ textDestructive NOTIFY changed)
  Q_PROPERTY(lyrette::AppTextTheme textTertiary READ textTertiary NOTIFY changed)
  Q_PROPERTY(lyrette::AppInk ink READ ink NOTIFY changed)
  Q_PROPERTY(double tapZone READ tapZone NOTIFY changed)
  Q_PROPERTY(double textScale READ textScale NOTIFY changed)

 public:
  explicit AppThemeContext(QQuickItem* item);
  static AppThemeContext* qmlAttachedProperties(QObject* object);

  // The ambient theme above context: the nearest AppThemeScope's, else the default dark one.
  static std::shared_ptr<const AppTheme> themeOf(const QQuickItem* context);
  static AppTextTheme textTheme(const QQuickItem* context);
  static AppTextTheme textMuted(const QQuickItem* context);
  static AppTextTheme textDestructive(const QQuickItem* context);
  static AppTextTheme textTertiary(const QQuickItem* context);
  static AppInk ink(const QQuickItem* context);
  // The tap zone of the nearest density scope, else of the theme's visual density.
  static double tapZone(const QQuickItem* context);
  static double textScale(const QQuickItem* context);

  // The theme the last walk found.
  const std::shared_ptr<const AppTheme>& theme() const;
  bool dark() const;
  AppColorScheme colors() const;
  AppTextTheme textTheme() const;
  AppTextTheme textMuted() const;
  AppTextTheme textDestructive() const;
  AppTextTheme textTertiary() const;
  AppInk ink() const;
  double tapZone() const;
  double textScale() const;

  // The palette's washes, for views.
  Q_INVOKABLE QColor wash(const QColor& color, const QColor& ground) const;
  Q_INVOKABLE QColor selected(const QColor& ground) const;
  // Small text's ink made to read on its ground (see AppPalette::readableOn).
  Q_INVOKABLE QColor readableText(const QColor& ink, const QColor& ground) const;

 Q_SIGNALS:
  void changed();

 private:
  // Finds the nearest scopes (again, whenever an item on the way up moves).
  void resolve();
  std::optional<AppDensity> density() const;

  QPointer<QQuickItem> _item;
  // Only compared, never used: a scope being destroyed is no longer of its own type, and a
  // typed QPointer would cast it.
  QPointer<QObject> _themeScope;
  QPointer<QObject> _densityScope;
  std::vector<QPointer<QObject>> _scaleScopes;
  std::vector<QMetaObject::Connection> _connections;
};

}  // namespace lyrette
