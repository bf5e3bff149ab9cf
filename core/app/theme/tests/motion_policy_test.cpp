#include "core/app/theme/motion_policy.h"
#include "core/app/theme/desktop_settings.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

TEST(MotionPolicy, TheEnvironmentOverridesOnlyWithAClearAnswer) {
  const std::vector<std::pair<QByteArray, std::optional<bool>>> cases = {
      {"1", true},      {"true", true},     {" TRUE\n", true},     {"0", false},
      {"false", false}, {"", std::nullopt}, {"yes", std::nullopt}, {"2", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(MotionPolicy::overrideFrom(text), expected) << text.constData();
  }
}

TEST(DesktopSettings, TheMotionAnswerOfEachPortalSetting) {
  const QVariant offOnce = QVariant::fromValue(QDBusVariant(QVariant(false)));
  struct Case {
    const char* group;
    const char* key;
    QVariant value;
    std::optional<bool> reduced;
  };
  const std::vector<Case> cases = {
      // GNOME: "enable-animations" false asks for reduced motion, however deep it is wrapped.
      {"org.gnome.desktop.interface", "enable-animations", QVariant(false), true},
      {"org.gnome.desktop.interface", "enable-animations", QVariant(true), false},
      {"org.gnome.desktop.interface", "enable-animations", offOnce, true},
      {"org.gnome.desktop.interface", "enable-animations",
       QVariant::fromValue(QDBusVariant(offOnce)), true},
      {"org.gnome.desktop.interface", "enable-animations", QVariant(QStringLiteral("false")),
       std::nullopt},
      {"org.gnome.desktop.interface", "enable-animations", QVariant(), std::nullopt},
      // KDE: an animation speed factor of 0 is "instant".
      {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(0.0), true},
      {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(0.5), false},
      {"org.kde.kdeglobals.KDE", "AnimationDurationFactor", QVariant(true), std::nullopt},
      // The portal's own key: 1 reduces, 0 is no preference.
      {"org.freedesktop.appearance", "reduced-motion", QVariant(1u), true},
      {"org.freedesktop.appearance", "reduced-motion", QVariant(0u), false},
      {"org.freedesktop.appearance", "color-scheme", QVariant(1u), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesktopSettings::reducedFrom(c.group, c.key, c.value), c.reduced)
        << c.group << " " << c.key << " " << c.value.toString().toStdString();
  }
}

TEST(DesktopSettings, TheColourSchemeSaysDarkLightOrNothing) {
  EXPECT_EQ(DesktopSettings::darkFrom(QVariant(1u)), true);
  EXPECT_EQ(DesktopSettings::darkFrom(QVariant::fromValue(QDBusVariant(QVariant(2u)))), false);
  EXPECT_EQ(DesktopSettings::darkFrom(QVariant(0u)), std::nullopt);
  EXPECT_EQ(DesktopSettings::darkFrom(QVariant(7u)), std::nullopt) << "unknown: no preference";
  EXPECT_EQ(DesktopSettings::darkFrom(QVariant(QStringLiteral("dark"))), std::nullopt);
}

}  // namespace
}  // namespace lyrette
