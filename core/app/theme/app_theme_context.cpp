#include "core/app/theme/app_theme_context.h"

#include "core/app/theme/desktop_settings.h"

#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

#include <QGuiApplication>

#include <QPalette>
#include <QSet>
#include <algorithm>
#include <limits>

namespace lyrette {

namespace {

const std::shared_ptr<const AppTheme>& defaultTheme() {
  static const auto theme = AppTheme::of(Brightness::dark, VisualDensity{});
  return theme;
}

// Qt 6.4 has no colour-scheme hint: the desktop portal's scheme, else the application
// palette's window colour tells it.
bool systemPrefersDark() {
  if (const auto dark = DesktopSettings::instance().prefersDark()) return *dark;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

namespace {
// Items are made and destroyed on the GUI thread.
QSet<const QObject*>& markedScopes() {
  static QSet<const QObject*> marked;
  return marked;
}
}  // namespace

AppThemeScopeMark::AppThemeScopeMark(const QObject* scope) : _scope(scope) {
  markedScopes().insert(scope);
}

AppThemeScopeMark::~AppThemeScopeMark() {
  markedScopes().remove(_scope);
}

bool AppThemeScopeMark::marks(const QObject* item) {
  return markedScopes().contains(item);
}

AppThemeScope::AppThemeScope(QQuickItem* parent)
    : QQuickItem(parent), _systemDark(systemPrefersDark()) {
  rebuild();
  connect(&DesktopSettings::instance(), &DesktopSettings::colorSchemeChanged, this,
          &AppThemeScope::followSystem);
}

void AppThemeScope::setThemeMode(ThemeMode mode) {
  if (_themeMode == mode) return;
  _themeMode = mode;
  if (mode == ThemeMode::system) _systemDark = systemPrefersDark();
  Q_EMIT themeChanged();
}

void AppThemeScope::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange) return;
  if (_window) _window->removeEventFilter(this);
  _window = data.window;
  // The application's palette change reaches every window.
  if (_window) _window->installEventFilter(this);
  followSystem();
}

bool AppThemeScope::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange) followSystem();
  return QQuickItem::eventFilter(watched, event);
}

void AppThemeScope::followSystem() {
  const bool dark = systemPrefersDark();
  if (dark == _systemDark) return;
  _systemDark = dark;
  // The light and dark modes keep their theme.
  if (_themeMode == ThemeMode::system) Q_EMIT themeChanged();
}

void AppThemeScope::setDensity(AppDensity density) {
  if (_density == density) return;
  _density = density;
  rebuild();
  Q_EMIT themeChanged();
}

void AppThemeScope::setThemeModeIndex(int mode) {
  setThemeMode(mode == 0 ? ThemeMode::system : mode == 1 ? ThemeMode::light : ThemeMode::dark);
}

void AppThemeScope::setDensityIndex(int density) {
  setDensity(density == 1 ? AppDensity::compact : AppDensity::comfortable);
}

void AppThemeScope::rebuild() {
  const VisualDensity visual = AppDensities::visualDensity(_density);
  _light = AppTheme::of(Brightness::light, visual);
  _dark = AppTheme::of(Brightness::dark, visual);
}

bool AppThemeScope::dark() const {
  switch (_themeMode) {
    case ThemeMode::light:
      return false;
    case ThemeMode::dark:
      return true;
    case ThemeMode::system:
      return _systemDark;
  }
  return true;
}

const std::shared_ptr<const AppTheme>& AppThemeScope::theme() const {
  return dark() ? _dark : _light;
}

void AppDensityScope::setDensity(AppDensity density) {
  if (_density == density) return;
  _density = density;
  Q_EMIT densityChanged();
}

void AppDensityScope::setDensityIndex(int density) {
  setDensity(density == 1 ? AppDensity::compact : AppDensity::comfortable);
}

std::optional<AppDensity> AppDensityScope::maybeOf(const QQuickItem* context) {
  if (auto* scope = findScope<AppDensityScope>(context)) return scope->density();
  return std::nullopt;
}

void TextScaleScope::setPlatformScale(double scale) {
  if (_platformScale == scale) return;
  _platformScale = scale;
  Q_EMIT scaleChanged();
}

void TextScaleScope::setCeiling(double ceiling) {
  if (_ceiling == ceiling) return;
  _ceiling = ceiling;
  Q_EMIT scaleChanged();
}

double TextScaleScope::platformScaleOf(const QQuickItem* context) {
  for (auto* item = context; item; item = item->parentItem()) {
    if (auto* scope = qobject_cast<const TextScaleScope*>(item);
        scope && scope->_platformScale > 0) {
      return scope->_platformScale;
    }
  }
  return 1.0;
}

double TextScaleScope::ceilingOf(const QQuickItem* context) {
  double ceiling = std::numeric_limits<double>::infinity();
  for (auto* item = context; item; item = item->parentItem()) {
    if (auto* scope = qobject_cast<const TextScaleScope*>(item); scope && scope->_ceiling > 0) {
      ceiling = std::min(ceiling, scope->_ceiling);
    }
  }
  return ceiling;
}

AppThemeContext::AppThemeContext(QQuickItem* item) : QObject(item), _item(item) {
  new AncestorWatch(
      item, [this] { resolve(); }, this);
  resolve();
}

AppThemeContext* AppThemeContext::qmlAttachedProperties(QObject* object) {
  return makeAttached<AppThemeContext>(object);
}

void AppThemeContext::resolve() {
  // One walk up finds the nearest theme and density scopes and every text scale scope.
  AppThemeScope* themeScope = nullptr;
  AppDensityScope* densityScope = nullptr;
  std::vector<QPointer<QObject>> scaleScopes;
  for (auto* up = _item.data(); up; up = up->parentItem()) {
    if (!AppThemeScopeMark::marks(up)) continue;
    if (!themeScope) {
      if ((themeScope = qobject_cast<AppThemeScope*>(up))) continue;
    }
    if (!densityScope) {
      if ((densityScope = qobject_cast<AppDensityScope*>(up))) continue;
    }
    if (auto* scope = qobject_cast<TextScaleScope*>(up)) scaleScopes.emplace_back(scope);
  }
  const bool moved = static_cast<QObject*>(themeScope) != _themeScope.data() ||
                     static_cast<QObject*>(densityScope) != _densityScope.data() ||
                     scaleScopes != _scaleScopes;
  // An item moves many times on its way into a list, mostly under the same scopes: the
  // connections are made again only when they changed.
  if (!moved && !_connections.empty()) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  for (const auto& scope : scaleScopes) {
    _connections.push_back(connect(static_cast<TextScaleScope*>(scope.data()),
                                   &TextScaleScope::scaleChanged, this, &AppThemeContext::changed));
  }
  if (themeScope) {
    _connections.push_back(
        connect(themeScope, &AppThemeScope::themeChanged, this, &AppThemeContext::changed));
  }
  if (densityScope) {
    _connections.push_back(
        connect(densityScope, &AppDensityScope::densityChanged, this, &AppThemeContext::changed));
  }
  _scaleScopes = std::move(scaleScopes);
  _themeScope = themeScope;
  _densityScope = densityScope;
  if (moved) Q_EMIT changed();
}

namespace {
// A scope the last walk found, while it still is one. A scope that is going has lost its mark
// first: QML's meta object still names its type while its bases are torn down.
template <typename T>
T* standingScope(const QPointer<QObject>& found) {
  QObject* scope = found.data();
  return scope && AppThemeScopeMark::marks(scope) ? qobject_cast<T*>(scope) : nullptr;
}
}  // namespace

const std::shared_ptr<const AppTheme>& AppThemeContext::theme() const {
  if (auto* scope = standingScope<AppThemeScope>(_themeScope)) return scope->theme();
  return defaultTheme();
}

std::optional<AppDensity> AppThemeContext::density() const {
  if (auto* scope = standingScope<AppDensityScope>(_densityScope)) return scope->density();
  return std::nullopt;
}

std::shared_ptr<const AppTheme> AppThemeContext::themeOf(const QQuickItem* context) {
  if (auto* scope = findScope<AppThemeScope>(context)) return scope->theme();
  return defaultTheme();
}

AppTextTheme AppThemeContext::textTheme(const QQuickItem* context) {
  return themeOf(context)->textTheme.scaled(textScale(context));
}
AppTextTheme AppThemeContext::textMuted(const QQuickItem* context) {
  return themeOf(context)->tones.muted.scaled(textScale(context));
}
AppTextTheme AppThemeContext::textDestructive(const QQuickItem* context) {
  return themeOf(context)->tones.destructive.scaled(textScale(context));
}
AppTextTheme AppThemeContext::textTertiary(const QQuickItem* context) {
  return themeOf(context)->tones.tertiary.scaled(textScale(context));
}
AppInk AppThemeContext::ink(const QQuickItem* context) {
  return themeOf(context)->ink;
}

double AppThemeContext::tapZone(const QQuickItem* context) {
  if (const auto density = AppDensityScope::maybeOf(context))
    return AppDensities::tapZone(*density);
  return AppDensities::tapZoneOf(themeOf(context)->visualDensity);
}

double AppThemeContext::textScale(const QQuickItem* context) {
  // The platform leaves the text scale unspecified on the desktop unless a scope sets one.
  const TextScaler platform{TextScaleScope::platformScaleOf(context)};
  const auto density = AppDensityScope::maybeOf(context);
  const double scale = density ? AppTextScale::of(platform, *density).factor : platform.factor;
  return std::min(scale, TextScaleScope::ceilingOf(context));
}

bool AppThemeContext::dark() const {
  return theme()->scheme.dark();
}
AppColorScheme AppThemeContext::colors() const {
  return theme()->scheme;
}
AppTextTheme AppThemeContext::textTheme() const {
  return theme()->textTheme.scaled(textScale());
}
AppTextTheme AppThemeContext::textMuted() const {
  return theme()->tones.muted.scaled(textScale());
}
AppTextTheme AppThemeContext::textDestructive() const {
  return theme()->tones.destructive.scaled(textScale());
}
AppTextTheme AppThemeContext::textTertiary() const {
  return theme()->tones.tertiary.scaled(textScale());
}
AppInk AppThemeContext::ink() const {
  return theme()->ink;
}
double AppThemeContext::tapZone() const {
  if (const auto found = density()) return AppDensities::tapZone(*found);
  return AppDensities::tapZoneOf(theme()->visualDensity);
}
double AppThemeContext::textScale() const {
  // As textScale(context), from the scopes the last walk found (nearest first).
  double platformScale = 1.0;
  double ceiling = std::numeric_limits<double>::infinity();
  bool platformFound = false;
  for (const auto& pointer : _scaleScopes) {
    auto* scope = standingScope<TextScaleScope>(pointer);
    if (!scope) continue;
    if (!platformFound && scope->platformScale() > 0) {
      platformScale = scope->platformScale();
      platformFound = true;
    }
    if (scope->ceiling() > 0) ceiling = std::min(ceiling, scope->ceiling());
  }
  const TextScaler platform{platformScale};
  const auto found = density();
  const double scale = found ? AppTextScale::of(platform, *found).factor : platform.factor;
  return std::min(scale, ceiling);
}

QColor AppThemeContext::wash(const QColor& color, const QColor& ground) const {
  return AppPalette::wash(color, ground);
}

QColor AppThemeContext::readableText(const QColor& ink, const QColor& ground) const {
  return AppPalette::readableOn(ink, ground, AppPalette::textContrast);
}

QColor AppThemeContext::selected(const QColor& ground) const {
  return AppPalette::selected(theme()->scheme, ground);
}

}  // namespace lyrette
