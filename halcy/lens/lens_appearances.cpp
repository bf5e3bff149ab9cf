#include "halcy/lens/lens_appearances.h"

#include <QHashFunctions>

namespace halcy {

namespace {

HalcyTextStyle styleOf(double size, int weight, std::optional<QColor> color = std::nullopt) {
  HalcyTextStyle style;
  style.fontSize = size;
  style.fontWeight = weight;
  style.color = color;
  return style;
}

std::shared_ptr<const HalcySegmentedControlAppearance> segmented(QRgb track, QRgb lens, QRgb lifted,
                                                                 QRgb rim, QRgb shadow,
                                                                 QColor title) {
  auto appearance = std::make_shared<HalcySegmentedControlAppearance>();
  appearance->trackColor = QColor::fromRgba(track);
  appearance->lensColor = QColor::fromRgba(lens);
  appearance->liftedLensColor = QColor::fromRgba(lifted);
  appearance->lensRimColor = QColor::fromRgba(rim);
  appearance->lensShadowColor = QColor::fromRgba(shadow);
  appearance->titleStyle = styleOf(13, 400, title);
  appearance->selectedTitleStyle = styleOf(13, 500, title);
  return appearance;
}

std::shared_ptr<const HalcyTabBarAppearance> tabBar(QRgb bar, QRgb shadow, QRgb lens, QRgb lifted,
                                                    QRgb rim, QRgb accent, QRgb label) {
  auto appearance = std::make_shared<HalcyTabBarAppearance>();
  appearance->barColor = QColor::fromRgba(bar);
  appearance->shadowColor = QColor::fromRgba(shadow);
  appearance->lensColor = QColor::fromRgba(lens);
  appearance->liftedLensColor = QColor::fromRgba(lifted);
  appearance->lensRimColor = QColor::fromRgba(rim);
  appearance->accentColor = QColor::fromRgba(accent);
  appearance->labelColor = QColor::fromRgba(label);
  appearance->labelStyle = styleOf(10, 500);
  appearance->selectedLabelStyle = styleOf(10, 600);
  return appearance;
}

}  // namespace

bool HalcySegmentedControlAppearance::equals(const HalcyAppearance& other) const {
  const auto* same = dynamic_cast<const HalcySegmentedControlAppearance*>(&other);
  return same && same->height == height && same->trackColor == trackColor &&
         same->lensColor == lensColor && same->liftedLensColor == liftedLensColor &&
         same->lensRimColor == lensRimColor && same->lensShadowColor == lensShadowColor &&
         same->titleStyle == titleStyle && same->selectedTitleStyle == selectedTitleStyle &&
         same->reservedLength == reservedLength;
}

std::size_t HalcySegmentedControlAppearance::hash() const {
  return qHashMulti(0, height, padding, trackColor.rgba64(), lensColor.rgba64(),
                    liftedLensColor.rgba64(), lensRimColor.rgba64(), lensShadowColor.rgba64(),
                    halcyTextStyleHash(titleStyle), halcyTextStyleHash(selectedTitleStyle),
                    reservedLength, reservedRatio);
}

const std::shared_ptr<const HalcySegmentedControlAppearance>&
HalcySegmentedControlAppearance::light() {
  static const auto appearance =
      segmented(0x1F767680, 0xFFFFFFFF, 0x40FFFFFF, 0x33000000, 0x1F000000, Qt::black);
  return appearance;
}

const std::shared_ptr<const HalcySegmentedControlAppearance>&
HalcySegmentedControlAppearance::dark() {
  static const auto appearance =
      segmented(0x3D767680, 0xFF636366, 0x33FFFFFF, 0x40FFFFFF, 0x33000000, Qt::white);
  return appearance;
}

const std::shared_ptr<const HalcySegmentedControlAppearance>&
HalcySegmentedControlAppearance::lightHighContrast() {
  static const auto appearance =
      segmented(0x33767680, 0xFFFFFFFF, 0x40FFFFFF, 0x33000000, 0x1F000000, Qt::black);
  return appearance;
}

const std::shared_ptr<const HalcySegmentedControlAppearance>&
HalcySegmentedControlAppearance::darkHighContrast() {
  static const auto appearance =
      segmented(0x52767680, 0xFF7C7C80, 0x33FFFFFF, 0x40FFFFFF, 0x33000000, Qt::white);
  return appearance;
}

std::shared_ptr<const HalcySegmentedControlAppearance> HalcySegmentedControlAppearance::resolve(
    const HalcyThemeContext& context) {
  return halcyResolveAppearance<HalcySegmentedControlAppearance>(
      context, dark(), light(), lightHighContrast(), darkHighContrast());
}

bool HalcyTabBarAppearance::equals(const HalcyAppearance& other) const {
  const auto* same = dynamic_cast<const HalcyTabBarAppearance*>(&other);
  return same && same->barColor == barColor && same->shadowColor == shadowColor &&
         same->lensColor == lensColor && same->liftedLensColor == liftedLensColor &&
         same->lensRimColor == lensRimColor && same->accentColor == accentColor &&
         same->labelColor == labelColor && same->labelStyle == labelStyle &&
         same->selectedLabelStyle == selectedLabelStyle;
}

std::size_t HalcyTabBarAppearance::hash() const {
  return qHashMulti(0, barColor.rgba64(), shadowColor.rgba64(), lensColor.rgba64(),
                    liftedLensColor.rgba64(), lensRimColor.rgba64(), accentColor.rgba64(),
                    labelColor.rgba64(), halcyTextStyleHash(labelStyle),
                    halcyTextStyleHash(selectedLabelStyle), reservedLength);
}

std::shared_ptr<const HalcyTabBarAppearance> HalcyTabBarAppearance::copyWith(QColor accent) const {
  auto copy = std::make_shared<HalcyTabBarAppearance>(*this);
  copy->accentColor = accent;
  return copy;
}

const std::shared_ptr<const HalcyTabBarAppearance>& HalcyTabBarAppearance::light() {
  static const auto appearance =
      tabBar(0xB8FFFFFF, 0x24000000, 0x13000000, 0x33FFFFFF, 0x40000000, 0xFF0082FC, 0xFF0D0D0D);
  return appearance;
}

const std::shared_ptr<const HalcyTabBarAppearance>& HalcyTabBarAppearance::dark() {
  static const auto appearance =
      tabBar(0xB81C1C1E, 0x66000000, 0xAF000000, 0x1FFFFFFF, 0x40FFFFFF, 0xFF0397FF, 0xFFFAFAFA);
  return appearance;
}

std::shared_ptr<const HalcyTabBarAppearance> HalcyTabBarAppearance::resolve(
    const HalcyThemeContext& context) {
  return halcyResolveAppearance<HalcyTabBarAppearance>(
      context, dark(), light(), nullptr, nullptr,
      [](const HalcyAppearancePtr& base, QColor tint) -> HalcyAppearancePtr {
        return static_cast<const HalcyTabBarAppearance&>(*base).copyWith(tint);
      });
}

}  // namespace halcy
