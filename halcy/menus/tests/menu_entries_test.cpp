// Menu entries, their enumerations' texts, and the menu appearance with its resolution.

#include "halcy/menus/menu_entries.h"
#include "halcy/menus/menu_appearance.h"

#include <gtest/gtest.h>

#include <functional>

using namespace halcy;

// The text is the type name, a dot and the enumerator, and these strings pin it exactly.
// describe() in the layout tests cuts the text at the dot and keeps the rest, so a change of
// format here would break the expected lines there too.
TEST(HalcyMenuEnumerations, RenderAsTypeDotValue) {
  EXPECT_EQ(halcyMenuText(HalcyMenuState::on), "HalcyMenuState.on");
  EXPECT_EQ(halcyMenuText(HalcyMenuState::mixed), "HalcyMenuState.mixed");
  EXPECT_EQ(halcyMenuText(HalcyMenuElementSize::automatic), "HalcyMenuElementSize.automatic");
  EXPECT_EQ(halcyMenuText(HalcyMenuOrder::automatic), "HalcyMenuOrder.automatic");
  EXPECT_EQ(halcyMenuText(HalcyMenuTrigger::tap), "HalcyMenuTrigger.tap");
  EXPECT_EQ(halcyMenuText(HalcyMenuIconVisibility::automatic), "HalcyMenuIconVisibility.automatic");
  EXPECT_EQ(halcyMenuText(HalcyMenuTargetKind::back), "HalcyMenuTargetKind.back");
  EXPECT_EQ(halcyMenuText(HalcyMenuPlacedKind::cardHeader), "HalcyMenuPlacedKind.cardHeader");
}

TEST(HalcyMenuEntry, ItemsAndSectionsAreTheTwoKinds) {
  const HalcyMenuItem item(QStringLiteral("Pin"));
  const HalcyMenuSection section({std::make_shared<HalcyMenuItem>(QStringLiteral("Block"))},
                                 QStringLiteral("More"));
  // Callers hold entries through the base type and tell the two kinds apart by which accessor
  // returns non-null. The address that comes back is that of the object itself, not of a copy.
  const HalcyMenuEntry& asEntry = item;
  EXPECT_EQ(asEntry.asItem(), &item);
  EXPECT_EQ(asEntry.asSection(), nullptr);
  EXPECT_EQ(static_cast<const HalcyMenuEntry&>(section).asSection(), &section);
  // The defaults the application's menus rely on.
  EXPECT_TRUE(item.enabled);
  EXPECT_FALSE(item.keepsOpen);
  EXPECT_EQ(item.state, HalcyMenuState::off);
  EXPECT_FALSE(section.palette);
  EXPECT_EQ(section.elementSize, HalcyMenuElementSize::large);
}

namespace {

// The context keeps the theme as a bare pointer, so the theme has to outlive it. A null theme and
// an empty platform brightness are separate cases: the first leaves the choice to the platform,
// the second leaves the platform silent.
HalcyThemeContext themeContext(const HalcyThemeData* theme,
                               std::optional<HalcyBrightness> platform) {
  HalcyThemeContext context;
  context.theme = theme;
  context.platformBrightness = platform;
  return context;
}

}  // namespace

TEST(HalcyMenuAppearance, DefaultsFollowTheBrightness) {
  const auto& light = *HalcyMenuAppearance::light();
  const auto& dark = *HalcyMenuAppearance::dark();
  // QColor::rgba() packs the channels as 0xAARRGGBB, so the alpha comes first: 0xF2 is 242 of 255,
  // about 95 % opaque, and the 0x18 of the selected cell is 24 of 255, about 9 %.
  EXPECT_EQ(light.surfaceColor.rgba(), 0xF2F9F9FFu);
  EXPECT_EQ(dark.surfaceColor.rgba(), 0xF2222222u);
  EXPECT_EQ(light.titleStyle.fontSize, 17);
  EXPECT_EQ(light.titleStyle.color->rgba(), 0xF5000000u);
  EXPECT_EQ(dark.titleColor.rgba(), 0xF5FFFFFFu);
  EXPECT_EQ(light.destructiveColor.rgba(), 0xFFFF383Cu);
  EXPECT_EQ(dark.destructiveColor.rgba(), 0xFFFF4245u);
  EXPECT_EQ(dark.selectedCellColor.rgba(), 0x18FFFFFFu);
  EXPECT_EQ(light.tintColor.alpha(), 0);
  EXPECT_EQ(light.cornerRadius, 12);
  EXPECT_EQ(dark.blurRadius, 20);

  // No theme: the platform decides, light when it says nothing.
  EXPECT_EQ(HalcyMenuAppearance::resolve(themeContext(nullptr, HalcyBrightness::light)),
            HalcyMenuAppearance::light());
  EXPECT_EQ(HalcyMenuAppearance::resolve(themeContext(nullptr, HalcyBrightness::dark)),
            HalcyMenuAppearance::dark());
  EXPECT_EQ(HalcyMenuAppearance::resolve(themeContext(nullptr, std::nullopt)),
            HalcyMenuAppearance::light());
  // A theme without an override: its brightness wins over the platform's.
  HalcyThemeData darkTheme;
  darkTheme.brightness = HalcyBrightness::dark;
  // The two inputs disagree on purpose: the platform says light, so a dark result can only come
  // from the theme. As in the other resolve() checks, pointers are compared, which means light()
  // and dark() must hand out the same object on each call.
  EXPECT_EQ(HalcyMenuAppearance::resolve(themeContext(&darkTheme, HalcyBrightness::light)),
            HalcyMenuAppearance::dark());
}

TEST(HalcyMenuAppearance, ThemeOverrideWinsOverBrightness) {
  // The override starts as a copy of the light appearance while the theme is dark, so neither
  // default can pass for it. resolve() has to return this very object, not an equal one.
  auto custom = std::make_shared<HalcyMenuAppearance>(*HalcyMenuAppearance::light());
  custom->highlightColor = QColor(0x12, 0x34, 0x56);
  HalcyThemeData theme;
  theme.brightness = HalcyBrightness::dark;
  theme.appearances = {custom};
  EXPECT_EQ(HalcyMenuAppearance::resolve(themeContext(&theme, std::nullopt)), custom);
}

TEST(HalcyMenuAppearance, EqualityAndHashCoverEverySeventeenFields) {
  const HalcyMenuAppearance base = *HalcyMenuAppearance::dark();
  const HalcyMenuAppearance copy = base;
  EXPECT_TRUE(copy == base);
  EXPECT_EQ(copy.hash(), base.hash());
  EXPECT_FALSE(base == *HalcyMenuAppearance::light());

  // Each entry below writes one field with a value that must differ from the one in dark(), or its
  // round would compare two equal objects. titleStyle counts as a single field and is changed
  // through its font size.
  const QColor odd(1, 2, 3, 4);
  const std::vector<std::function<void(HalcyMenuAppearance&)>> changes = {
      [&](auto& a) { a.surfaceColor = odd; },      [&](auto& a) { a.shadowColor = odd; },
      [&](auto& a) { a.cornerRadius = 13; },       [&](auto& a) { a.titleStyle.fontSize = 18; },
      [&](auto& a) { a.titleColor = odd; },        [&](auto& a) { a.subtleColor = odd; },
      [&](auto& a) { a.blurRadius = 21; },         [&](auto& a) { a.destructiveColor = odd; },
      [&](auto& a) { a.highlightColor = odd; },    [&](auto& a) { a.secondaryColor = odd; },
      [&](auto& a) { a.tertiaryColor = odd; },     [&](auto& a) { a.separatorColor = odd; },
      [&](auto& a) { a.platterShadeColor = odd; }, [&](auto& a) { a.tintColor = odd; },
      [&](auto& a) { a.platterRimColor = odd; },   [&](auto& a) { a.cardShadowColor = odd; },
      [&](auto& a) { a.selectedCellColor = odd; },
  };
  // A field added to the appearance needs its own entry above and a higher count here, otherwise
  // equality or the hash could leave it out unnoticed.
  ASSERT_EQ(changes.size(), 17u);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy for each round keeps earlier changes from hiding a field that the comparison
    // ignores.
    HalcyMenuAppearance changed = base;
    changes[i](changed);
    EXPECT_FALSE(changed == base) << "field " << i;
    // Unequal objects may share a hash in general. For these fixed values a difference is
    // expected, since a field left out of hash() would give exactly the base's hash.
    EXPECT_NE(changed.hash(), base.hash()) << "field " << i;
  }
}

TEST(HalcyMenuAppearance, DiffersFromOtherAppearanceTypes) {
  // This type calls itself equal to everything, so the false below has to come from the menu
  // appearance's own check of the other object's type.
  struct Other final : HalcyAppearance {
    bool equals(const HalcyAppearance&) const override { return true; }
  };
  EXPECT_FALSE(HalcyMenuAppearance::light()->equals(Other()));
}
