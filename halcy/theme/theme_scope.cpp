#include "halcy/theme/theme_scope.h"

#include "halcy/live/nearest_item.h"

namespace halcy {

HalcyThemeScope::HalcyThemeScope(QQuickItem* parent) : QQuickItem(parent) {}

void HalcyThemeScope::setData(HalcyThemeData data) {
  if (data == _data) return;
  _data = std::move(data);
  Q_EMIT changed();
}

const HalcyThemeData* HalcyThemeScope::maybeOf(const QQuickItem* item) {
  const HalcyThemeScope* scope = halcyNearest<HalcyThemeScope>(item);
  return scope ? &scope->_data : nullptr;
}

const HalcyThemeData& HalcyThemeScope::of(const QQuickItem* item) {
  const HalcyThemeData* data = maybeOf(item);
  return data ? *data : HalcyThemeData::defaults();
}

void HalcyThemeScope::setDark(bool dark) {
  HalcyThemeData data = _data;
  data.brightness = dark ? HalcyBrightness::dark : HalcyBrightness::light;
  setData(std::move(data));
}

void HalcyThemeScope::setFollowsPlatform(bool follows) {
  if (!follows) return setDark(dark());
  HalcyThemeData data = _data;
  data.brightness.reset();
  setData(std::move(data));
}

void HalcyThemeScope::setTint(const QColor& tint) {
  HalcyThemeData data = _data;
  data.tint = tint.isValid() ? std::optional<QColor>(tint) : std::nullopt;
  setData(std::move(data));
}

void HalcyThemeScope::setFontFamily(const QString& family) {
  HalcyThemeData data = _data;
  data.fontFamily = family.isEmpty() ? std::nullopt : std::optional<QString>(family);
  setData(std::move(data));
}

void HalcyThemeScope::setHaptics(bool haptics) {
  HalcyThemeData data = _data;
  data.haptics = haptics;
  setData(std::move(data));
}

HalcyMediaScope::HalcyMediaScope(QQuickItem* parent) : QQuickItem(parent) {}

void HalcyMediaScope::setPlatformDark(bool dark) {
  if (dark == _platformDark) return;
  _platformDark = dark;
  Q_EMIT changed();
}

void HalcyMediaScope::setHighContrast(bool on) {
  if (on == _highContrast) return;
  _highContrast = on;
  Q_EMIT changed();
}

void HalcyMediaScope::setDisableAnimations(bool on) {
  if (on == _disableAnimations) return;
  _disableAnimations = on;
  Q_EMIT changed();
}

void HalcyMediaScope::setViewPadding(const QMarginsF& padding) {
  if (padding == _viewPadding) return;
  _viewPadding = padding;
  Q_EMIT changed();
}

void HalcyMediaScope::setViewInsets(const QMarginsF& insets) {
  if (insets == _viewInsets) return;
  _viewInsets = insets;
  Q_EMIT changed();
}

HalcyMediaScope* HalcyMediaScope::maybeOf(const QQuickItem* item) {
  return halcyNearest<HalcyMediaScope>(item);
}

HalcyLocalizationsScope::HalcyLocalizationsScope(QQuickItem* parent) : QQuickItem(parent) {}

void HalcyLocalizationsScope::setDismissLabel(const QString& label) {
  if (label == _dismiss) return;
  _dismiss = label;
  Q_EMIT changed();
}

void HalcyLocalizationsScope::setInProgressLabel(const QString& label) {
  if (label == _inProgress) return;
  _inProgress = label;
  Q_EMIT changed();
}

HalcyThemeContext halcyThemeContextOf(const QQuickItem* item) {
  HalcyThemeContext context;
  bool mediaFound = false;
  for (const QQuickItem* at = item; at; at = at->parentItem()) {
    if (!context.theme) {
      if (auto* scope = qobject_cast<const HalcyThemeScope*>(at)) context.theme = &scope->data();
    }
    if (!mediaFound) {
      if (auto* media = qobject_cast<const HalcyMediaScope*>(at)) {
        mediaFound = true;
        context.platformBrightness =
            media->platformDark() ? HalcyBrightness::dark : HalcyBrightness::light;
        context.highContrast = media->highContrast();
        context.disableAnimations = media->disableAnimations();
      }
    }
    if (!context.localizations) {
      if (auto* texts = qobject_cast<const HalcyLocalizationsScope*>(at)) {
        context.localizations = texts;
      }
    }
  }
  return context;
}

}  // namespace halcy
