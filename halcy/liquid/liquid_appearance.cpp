#include "halcy/liquid/liquid_appearance.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace halcy {

namespace {

QString brightnessText(HalcyBrightness brightness) {
  return brightness == HalcyBrightness::dark ? QStringLiteral("Brightness.dark")
                                             : QStringLiteral("Brightness.light");
}

QString appearanceNumber(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

int LiquidGlassColorModel::shaderCode() const {
  switch (_kind) {
    case Kind::direct:
      return 0;
    case Kind::regular:
      return _brightness == HalcyBrightness::dark ? 2 : 1;
    case Kind::clear:
      return 3;
  }
  return 0;
}

QString LiquidGlassColorModel::toJson() const {
  switch (_kind) {
    case Kind::direct:
      return QStringLiteral("direct");
    case Kind::regular:
      return _brightness == HalcyBrightness::dark ? QStringLiteral("regularDark")
                                                  : QStringLiteral("regularLight");
    case Kind::clear:
      return QStringLiteral("clear");
  }
  return {};
}

QString LiquidGlassColorModel::toString() const {
  switch (_kind) {
    case Kind::direct:
      return QStringLiteral("DirectLiquidGlassColorModel()");
    case Kind::regular:
      return QStringLiteral("RegularLiquidGlassColorModel(") + brightnessText(_brightness) + u')';
    case Kind::clear:
      return QStringLiteral("ClearLiquidGlassColorModel()");
  }
  return {};
}

bool LiquidGlassColorModel::operator==(const LiquidGlassColorModel& other) const {
  if (_kind != other._kind) return false;
  return _kind != Kind::regular || _brightness == other._brightness;
}

std::size_t LiquidGlassColorModel::hash() const {
  return _kind == Kind::regular
             ? qHashMulti(0, static_cast<int>(_kind), static_cast<int>(_brightness))
             : qHash(static_cast<int>(_kind));
}

LiquidGlassAppearance LiquidGlassAppearance::regular(HalcyBrightness brightness, QColor tint) {
  LiquidGlassAppearance appearance;
  appearance.tint = tint;
  appearance.colorModel = LiquidGlassColorModel::regular(brightness);
  return appearance;
}

LiquidGlassAppearance LiquidGlassAppearance::copyWith(std::optional<double> newGamma,
                                                      std::optional<double> newVisibility) const {
  LiquidGlassAppearance copy = *this;
  copy.transmissionGamma = newGamma.value_or(transmissionGamma);
  copy.visibility = newVisibility.value_or(visibility);
  copy.saturation = 1;
  copy.vibrancy = 0;
  return copy;
}

LiquidJson LiquidGlassAppearance::toJson() const {
  return {{QStringLiteral("tint"), static_cast<qint64>(tint.rgba())},
          {QStringLiteral("saturation"), saturation},
          {QStringLiteral("transmissionGamma"), transmissionGamma},
          {QStringLiteral("vibrancy"), vibrancy},
          {QStringLiteral("visibility"), visibility},
          {QStringLiteral("colorModel"), colorModel.toJson()}};
}

QString LiquidGlassAppearance::toString() const {
  const QStringList values{tint.name(QColor::HexArgb),          appearanceNumber(saturation),
                           appearanceNumber(transmissionGamma), appearanceNumber(vibrancy),
                           appearanceNumber(visibility),        colorModel.toString()};
  return QStringLiteral("LiquidGlassAppearance(") + values.join(QStringLiteral(", ")) + u')';
}

bool LiquidGlassAppearance::operator==(const LiquidGlassAppearance& other) const {
  // Colours compare by their 32-bit value: two spellings of one colour are one tint.
  return tint.rgba() == other.tint.rgba() && transmissionGamma == other.transmissionGamma &&
         visibility == other.visibility && saturation == other.saturation &&
         vibrancy == other.vibrancy && colorModel == other.colorModel;
}

std::size_t LiquidGlassAppearance::hash() const {
  return qHashMulti(0, tint.rgba(), saturation, transmissionGamma, vibrancy, visibility,
                    colorModel.hash());
}

std::size_t LiquidGlassGlow::hash() const {
  return qHashMulti(0, rect.left, rect.top, rect.right, rect.bottom, rect.topLeft.x, rect.topLeft.y,
                    spotCenter.x(), spotCenter.y(), spotSize, spotIntensity, washIntensity);
}

std::array<double, 12> LiquidGlassGlow::uniformsOf(const std::optional<LiquidGlassGlow>& glow,
                                                   double dpr) {
  std::array<double, 12> u{};
  if (!glow || (glow->washIntensity <= 0 && glow->spotIntensity <= 0)) return u;
  const bool spotOn = glow->spotSize > 0 && glow->spotIntensity > 0;
  const QRectF rect = glow->rect.outerRect();
  const double shortestHalf = std::min(rect.width(), rect.height()) / 2;
  const double radius = std::clamp(glow->rect.topLeft.x, 0.0, std::max(shortestHalf, 0.0));
  constexpr double kLog2E = 1.4426950408889634;
  const double sigma = glow->spotSize * dpr;
  u[0] = glow->spotCenter.x() * dpr;
  u[1] = glow->spotCenter.y() * dpr;
  u[2] = spotOn ? kLog2E / (2 * sigma * sigma) : 0;
  u[3] = spotOn ? glow->spotIntensity : 0;
  u[4] = rect.center().x() * dpr;
  u[5] = rect.center().y() * dpr;
  u[6] = rect.width() / 2 * dpr;
  u[7] = rect.height() / 2 * dpr;
  u[8] = radius * dpr;
  u[9] = std::max(glow->washIntensity, 0.0);
  return u;
}

}  // namespace halcy
