#include "core/app/theme/motion_policy.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

TEST(MotionPolicy, TheEnvironmentOverridesOnlyWithAClearAnswer) {
  const std::vector<std::pair<QByteArray, std::optional<bool>>> cases = {
      {"1", true}, {"true", true}, {" TRUE\n", true}, {"0", false}, {"false", false},
      {"", std::nullopt}, {"yes", std::nullopt}, {"2", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(MotionPolicy::overrideFrom(text), expected) << text.constData();
  }
}

TEST(MotionPolicy, ThePortalsAnimationSwitchIsReadThroughItsVariants) {
  // "enable-animations" false means the desktop asks for reduced motion.
  EXPECT_EQ(MotionPolicy::reducedFromPortal(QVariant(false)), true);
  EXPECT_EQ(MotionPolicy::reducedFromPortal(QVariant(true)), false);
  const QVariant once = QVariant::fromValue(QDBusVariant(QVariant(false)));
  EXPECT_EQ(MotionPolicy::reducedFromPortal(once), true);
  const QVariant twice = QVariant::fromValue(QDBusVariant(once));
  EXPECT_EQ(MotionPolicy::reducedFromPortal(twice), true);
  EXPECT_EQ(MotionPolicy::reducedFromPortal(QVariant(QStringLiteral("false"))), std::nullopt);
  EXPECT_EQ(MotionPolicy::reducedFromPortal(QVariant()), std::nullopt);
}

}  // namespace
}  // namespace lyrette
