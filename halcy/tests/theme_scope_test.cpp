// Theme scopes found by walking up the item tree.

#include "halcy/theme/theme_scope.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace halcy;

TEST(HalcyThemeScope, NearestScopeOfEachKindWins) {
  HalcyMediaScope media;
  media.setPlatformDark(true);
  media.setDisableAnimations(true);
  HalcyThemeScope outer;
  outer.setParentItem(&media);
  outer.setHaptics(false);
  HalcyLocalizationsScope texts;
  texts.setParentItem(&outer);
  texts.setDismissLabel(QStringLiteral("Schließen"));
  HalcyThemeScope inner;
  inner.setParentItem(&texts);
  inner.setDark(false);
  QQuickItem leaf;
  leaf.setParentItem(&inner);

  const HalcyThemeContext context = halcyThemeContextOf(&leaf);
  EXPECT_EQ(context.theme, &inner.data());
  EXPECT_TRUE(halcyHapticsOf(context));                           // the inner scope's own record
  EXPECT_EQ(halcyBrightnessOf(context), HalcyBrightness::light);  // theme beats platform
  EXPECT_TRUE(halcyReducedMotionOf(context));
  EXPECT_EQ(halcyLocalizationsOf(context).dismissLabel(), "Schließen");
  EXPECT_EQ(halcyLocalizationsOf(context).inProgressLabel(), "In progress");

  inner.setFollowsPlatform(true);
  EXPECT_EQ(halcyBrightnessOf(halcyThemeContextOf(&leaf)), HalcyBrightness::dark);

  QQuickItem loose;
  EXPECT_EQ(HalcyThemeScope::maybeOf(&loose), nullptr);
  EXPECT_EQ(&HalcyThemeScope::of(&loose), &HalcyThemeData::defaults());
}

TEST(HalcyThemeScope, TellsDependentsOnlyOfUnequalData) {
  HalcyThemeScope scope;
  QSignalSpy changed(&scope, &HalcyThemeScope::changed);
  HalcyThemeData data;
  data.tint = QColor(Qt::red);
  scope.setData(data);
  scope.setData(data);
  scope.setTint(QColor(Qt::red));
  EXPECT_EQ(changed.count(), 1);
  scope.setTint(QColor(Qt::green));
  EXPECT_EQ(changed.count(), 2);
}
