// Theme records, appearance resolution and its tint cache.

#include "halcy/theme/theme.h"

#include <gtest/gtest.h>

using namespace halcy;

namespace {

struct ButtonLook final : HalcyAppearance {
  explicit ButtonLook(QString name, QColor tint = {}) : name(std::move(name)), tint(tint) {}
  QString name;
  QColor tint;
  bool equals(const HalcyAppearance& other) const override {
    auto* o = dynamic_cast<const ButtonLook*>(&other);
    return o && o->name == name && o->tint == tint;
  }
};

struct MenuLook final : HalcyAppearance {
  bool equals(const HalcyAppearance& other) const override {
    return dynamic_cast<const MenuLook*>(&other) != nullptr;
  }
};

using Look = std::shared_ptr<const ButtonLook>;

HalcyThemeContext contextWith(const HalcyThemeData* theme,
                              std::optional<HalcyBrightness> platform = std::nullopt,
                              bool highContrast = false) {
  HalcyThemeContext context;
  context.theme = theme;
  context.platformBrightness = platform;
  context.highContrast = highContrast;
  return context;
}

HalcyTextStyle styleWith(std::optional<QString> family) {
  HalcyTextStyle style;
  style.fontFamily = std::move(family);
  style.fontSize = 17.0;
  return style;
}

const Look kDark = std::make_shared<ButtonLook>("dark");
const Look kLight = std::make_shared<ButtonLook>("light");
const Look kLightHc = std::make_shared<ButtonLook>("light hc");

int tintCalls = 0;
HalcyAppearancePtr tintWith(const HalcyAppearancePtr& base, QColor tint) {
  ++tintCalls;
  return std::make_shared<ButtonLook>(static_cast<const ButtonLook&>(*base).name, tint);
}

QString resolve(const HalcyThemeContext& context) {
  return halcyResolveAppearance<ButtonLook>(context, kDark, kLight, kLightHc, nullptr, tintWith)
      ->name;
}

}  // namespace

TEST(HalcyTheme, ResolutionOrder) {
  HalcyThemeData overridden;
  overridden.tint = QColor(Qt::red);
  overridden.appearances = {std::make_shared<MenuLook>(), std::make_shared<ButtonLook>("mine"),
                            std::make_shared<ButtonLook>("second")};
  HalcyThemeData dark;
  dark.brightness = HalcyBrightness::dark;

  struct Case {
    const char* name;
    HalcyThemeContext context;
    const char* expected;
  };
  const Case cases[] = {
      {"no theme: light", {}, "light"},
      {"platform dark", contextWith(nullptr, HalcyBrightness::dark), "dark"},
      {"theme beats platform", contextWith(&dark, HalcyBrightness::light), "dark"},
      {"high contrast light", contextWith(nullptr, std::nullopt, true), "light hc"},
      // No dark high-contrast default given: the plain dark one.
      {"high contrast dark", contextWith(&dark, std::nullopt, true), "dark"},
      // The first override of the type wins over contrast and tint.
      {"override", contextWith(&overridden, HalcyBrightness::dark, true), "mine"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(c.context), c.expected) << c.name;
}

TEST(HalcyTheme, TintedOncePerBaseAndTint) {
  HalcyThemeData red;
  red.tint = QColor(Qt::red);
  HalcyThemeData blue;
  blue.tint = QColor(Qt::blue);
  const HalcyThemeContext redContext = contextWith(&red);
  const HalcyThemeContext blueContext = contextWith(&blue);
  tintCalls = 0;
  auto first = halcyResolveAppearance<ButtonLook>(redContext, kDark, kLight, {}, {}, tintWith);
  auto again = halcyResolveAppearance<ButtonLook>(redContext, kDark, kLight, {}, {}, tintWith);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(first->tint, QColor(Qt::red));
  EXPECT_EQ(tintCalls, 1);
  auto other = halcyResolveAppearance<ButtonLook>(blueContext, kDark, kLight, {}, {}, tintWith);
  EXPECT_NE(other.get(), first.get());
  EXPECT_EQ(other->tint, QColor(Qt::blue));
  EXPECT_EQ(tintCalls, 2);
  // Without a tint function the base comes back untinted.
  EXPECT_EQ(halcyResolveAppearance<ButtonLook>(redContext, kDark, kLight).get(), kLight.get());
}

TEST(HalcyTheme, DefaultsAndQueries) {
  const HalcyThemeContext none;
  EXPECT_EQ(halcyBrightnessOf(none), HalcyBrightness::light);
  EXPECT_TRUE(halcyHapticsOf(none));
  EXPECT_FALSE(halcyReducedMotionOf(none));
  EXPECT_EQ(halcyLocalizationsOf(none).dismissLabel(), "Dismiss");
  EXPECT_EQ(halcyLocalizationsOf(none).inProgressLabel(), "In progress");

  const HalcyThemeData& defaults = HalcyThemeData::defaults();
  EXPECT_TRUE(defaults.haptics);
  EXPECT_FALSE(defaults.brightness || defaults.tint || defaults.glass || defaults.borders);
  EXPECT_EQ(defaults, HalcyThemeData{});

  HalcyThemeData quiet;
  quiet.haptics = false;
  EXPECT_FALSE(halcyHapticsOf(contextWith(&quiet)));
  EXPECT_NE(quiet, defaults);
}

TEST(HalcyTheme, EqualityComparesAppearancesByValueInOrder) {
  HalcyThemeData a;
  HalcyThemeData b;
  a.appearances = {std::make_shared<ButtonLook>("x"), std::make_shared<MenuLook>()};
  b.appearances = {std::make_shared<ButtonLook>("x"), std::make_shared<MenuLook>()};
  EXPECT_EQ(a, b);
  std::swap(b.appearances[0], b.appearances[1]);
  EXPECT_NE(a, b);
  a.glass = HalcyGlassRenderer::fixed(HalcyGlassTier::flat);
  EXPECT_NE(a.glass, HalcyGlassRenderer::adaptive());
  EXPECT_EQ(HalcyGlassRenderer::adaptive(), HalcyGlassRenderer::adaptive());
}

TEST(HalcySurfaceBorders, EmptyWhenEverySideDrawsNothing) {
  EXPECT_TRUE(HalcySurfaceBorders::empty().isEmpty());
  const HalcyBorderSide clearSolid{QColor(255, 255, 255, 0), 1, HalcyBorderStyle::solid, -1};
  HalcySurfaceBorders transparent;
  for (HalcyGlassKind kind : kHalcyGlassKinds)
    transparent = transparent.copyWith({{kind, clearSolid}});
  EXPECT_TRUE(transparent.isEmpty());

  const HalcyBorderSide hairline{QColor(0, 0, 0, 40), 0.5, HalcyBorderStyle::solid, -1};
  const HalcySurfaceBorders lens =
      HalcySurfaceBorders::empty().copyWith({{HalcyGlassKind::lens, hairline}});
  EXPECT_FALSE(lens.isEmpty());
  EXPECT_EQ(lens.side(HalcyGlassKind::lens), hairline);
  EXPECT_TRUE(lens.side(HalcyGlassKind::bar).isEmpty());

  HalcyThemeData data;
  const HalcyThemeData copy = data.copyWith(lens, std::nullopt);
  EXPECT_EQ(copy.borders, lens);
  EXPECT_EQ(copy.haptics, data.haptics);
}

TEST(HalcyTypography, AddsTheFamilyOnlyWhereNoneIsNamed) {
  HalcyThemeData data;
  data.fontFamily = QStringLiteral("Inter");
  const HalcyThemeContext context = contextWith(&data);
  const HalcyTextStyle plain = styleWith(std::nullopt);
  EXPECT_EQ(HalcyTypography::resolve(plain, &context).fontFamily, "Inter");
  EXPECT_FALSE(HalcyTypography::resolve(plain, &context).inherit);
  const HalcyTextStyle named = styleWith(QStringLiteral("Mono"));
  EXPECT_EQ(HalcyTypography::resolve(named, &context).fontFamily, "Mono");
  const HalcyTextStyle withoutContext = HalcyTypography::resolve(plain);
  EXPECT_FALSE(withoutContext.fontFamily.has_value());
  EXPECT_FALSE(withoutContext.inherit);
}
