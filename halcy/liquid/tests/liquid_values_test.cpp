// Shapes, settings, appearances, glow, shader variants and the program builder.

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/liquid_appearance.h"
#include "halcy/liquid/liquid_settings.h"
#include "halcy/liquid/liquid_shape.h"
#include "halcy/liquid/multi_shader_builder.h"
#include "halcy/liquid/shader_variants.h"

#include <gtest/gtest.h>

#include <QPainterPath>

using namespace halcy;

TEST(LiquidShape, EqualityKeysAndKinds) {
  const auto rse88 = LiquidShape::roundedSuperellipse(8, 8);
  const auto rse812 = LiquidShape::roundedSuperellipse(8, 12);
  EXPECT_EQ(rse88, LiquidShape::roundedSuperellipse(8, 8));
  EXPECT_EQ(rse88.hash(), LiquidShape::roundedSuperellipse(8, 8).hash());
  EXPECT_EQ(rse88.keyText(), "8.0");
  EXPECT_EQ(rse812.keyText(), "(8.0, 12.0)");
  EXPECT_FALSE(rse812 == LiquidShape::roundedSuperellipse(12, 8));
  // Equal keys of different kinds never make equal shapes.
  EXPECT_EQ(LiquidShape::roundedRectangle(8).keyText(), rse88.keyText());
  EXPECT_FALSE(LiquidShape::roundedRectangle(8) == rse88);
  LiquidBorderSide red{Qt::red, 2, LiquidBorderSide::Style::solid};
  EXPECT_EQ(LiquidShape::oval(), LiquidShape::oval());
  EXPECT_FALSE(LiquidShape::oval() == LiquidShape::oval(red));
  // NaN radii are not comparable: a pair.
  EXPECT_TRUE(LiquidShape::roundedSuperellipse(std::nan(""), std::nan("")).isPair());
}

TEST(LiquidShape, ScaleCopyAndText) {
  LiquidBorderSide side{Qt::red, 1.5, LiquidBorderSide::Style::solid};
  const auto scaled = LiquidShape::roundedSuperellipse(8, 12, side).scale(2);
  EXPECT_EQ(scaled.radius(), 16);
  EXPECT_EQ(scaled.secondRadius(), 24);
  EXPECT_EQ(scaled.side().width, 3);
  const auto zero = LiquidShape::roundedSuperellipse(8, 12).scale(0);
  EXPECT_EQ(zero.radius(), 0);
  EXPECT_EQ(zero.secondRadius(), 0);
  const auto shape = LiquidShape::roundedRectangle(6, side);
  EXPECT_EQ(shape.copyWith(), shape);
  EXPECT_EQ(shape.copyWith(LiquidBorderSide{}).side(), LiquidBorderSide{});
  EXPECT_EQ(LiquidShape::oval().toString(), "LiquidShape(BorderSide.none)");
  EXPECT_EQ(LiquidShape::roundedRectangle(8).toString(), "LiquidShape(BorderSide.none, 8.0)");
  EXPECT_EQ(LiquidShape::roundedSuperellipse(8, 12).toString(),
            "LiquidShape(BorderSide.none, (8.0, 12.0))");
}

TEST(LiquidShape, OuterPathsFillTheirBoxes) {
  const QRectF box(10, 20, 100, 40);
  for (const LiquidShape& shape :
       {LiquidShape::roundedRectangle(12), LiquidShape::oval(),
        LiquidShape::roundedSuperellipse(12, 12), LiquidShape::roundedSuperellipse(6, 18),
        LiquidShape::roundedSuperellipse(0, 0)}) {
    const QPainterPath path = shape.outerPath(box);
    SCOPED_TRACE(shape.toString().toStdString());
    EXPECT_NEAR(path.boundingRect().left(), box.left(), 0.01);
    EXPECT_NEAR(path.boundingRect().right(), box.right(), 0.01);
    EXPECT_NEAR(path.boundingRect().top(), box.top(), 0.01);
    EXPECT_NEAR(path.boundingRect().bottom(), box.bottom(), 0.01);
    EXPECT_TRUE(path.contains(box.center()));
  }
  // Corners are cut by the rounded kinds and kept by a radius of 0.
  EXPECT_FALSE(LiquidShape::roundedSuperellipse(12, 12).outerPath(box).contains(QPointF(11, 21)));
  EXPECT_TRUE(LiquidShape::roundedSuperellipse(0, 0).outerPath(box).contains(QPointF(11, 21)));
  // A pair cuts its bottom corners deeper than its top corners.
  const QPainterPath pair = LiquidShape::roundedSuperellipse(4, 18).outerPath(box);
  EXPECT_TRUE(pair.contains(QPointF(12, 22)));
  EXPECT_FALSE(pair.contains(QPointF(12, 58)));
}

TEST(LiquidGlassSettings, PresetsAndToolbarChoice) {
  struct Case {
    LiquidGlassSettings settings;
    double amount;
    bool fits;
    double frost, highlight, contour, directionality, bevel;
  };
  for (const Case& c :
       {Case{LiquidGlassSettings::clear(), 60, false, 0.35, 0.6, 0.36, 1, 0},
        Case{LiquidGlassSettings::toolbarLight(), 60, true, 2, 1, 0.43, 0.77, 0.036},
        Case{LiquidGlassSettings::toolbarDark(), 60, true, 2, 0.8, 0.88, 1, 0.036}}) {
    EXPECT_EQ(c.settings.refractionHeight, 20);
    EXPECT_EQ(c.settings.refractionAmount, c.amount);
    EXPECT_EQ(c.settings.refractionFitsShape, c.fits);
    EXPECT_DOUBLE_EQ(c.settings.frost, c.frost);
    EXPECT_EQ(c.settings.highlight, c.highlight);
    EXPECT_EQ(c.settings.contourStrength, c.contour);
    EXPECT_EQ(c.settings.contourDirectionality, c.directionality);
    EXPECT_EQ(c.settings.bevelShadowStrength, c.bevel);
    EXPECT_EQ(c.settings.backdropShrink + c.settings.backdropShrinkRim + c.settings.dispersion +
                  c.settings.tintAmount,
              0);
  }
  EXPECT_EQ(LiquidGlassSettings::toolbar(HalcyBrightness::light),
            LiquidGlassSettings::toolbarLight());
  EXPECT_EQ(LiquidGlassSettings::toolbar(HalcyBrightness::dark),
            LiquidGlassSettings::toolbarDark());
  EXPECT_DOUBLE_EQ(LiquidGlassSettings::clearFrost(1), 0.35 * std::exp(2.6 * 0.5 + 5.1 * 0.5));
  EXPECT_DOUBLE_EQ(LiquidGlassSettings::regularFrost(-3), 2);
}

TEST(LiquidGlassSettings, CopyClampsJsonAndEquality) {
  const auto clear = LiquidGlassSettings::clear();
  const auto shrunk = clear.copyWith({.backdropShrink = 0.9});
  EXPECT_EQ(shrunk.backdropShrink, 0.9);
  EXPECT_EQ(shrunk.effectiveBackdropShrink(), 0.75);
  EXPECT_EQ(shrunk.copyWith({.backdropShrink = 0.2}), clear.copyWith({.backdropShrink = 0.2}));
  EXPECT_EQ(clear.copyWith({.backdropShrinkRim = 3}).effectiveBackdropShrinkRim(), 1);
  for (auto [amount, scale] : {std::pair{-5.0, 0.001}, {0.0, 0.001}, {60.0, 60.0}}) {
    EXPECT_EQ(clear.copyWith({.refractionAmount = amount}).effectiveDisplacementScale(), scale);
  }
  const LiquidJson json = clear.toJson();
  ASSERT_EQ(json.size(), 12U);
  EXPECT_EQ(json.front().first, "refractionHeight");
  EXPECT_EQ(json.front().second.toDouble(), 20);
  EXPECT_EQ(json.back().first, "tintAmount");
  EXPECT_EQ(json.back().second.toDouble(), 0);
  EXPECT_EQ(json[2].first, "refractionFitsShape");
  EXPECT_TRUE(json[2].second.isBool());
  EXPECT_FALSE(json[2].second.toBool());
  EXPECT_EQ(clear.toString(),
            "LiquidGlassSettings(20, 60, false, 0, 0, 0.35, 0, 0.6, 0.36, 1, 0, 0)");
  auto other = clear;
  other.contourDirectionality = 0.5;
  EXPECT_FALSE(other == clear);
  EXPECT_NE(other.hash(), clear.hash());
}

TEST(LiquidGlassSettings, GeometryRebuildTriggers) {
  const auto base = LiquidGlassSettings::toolbarLight();
  auto negative = base;
  negative.refractionAmount = -3;
  auto zero = base;
  zero.refractionAmount = 0;
  auto nan = base;
  nan.refractionAmount = std::nan("");
  auto noContour = base;
  noContour.contourStrength = 0;
  auto otherContour = base;
  otherContour.contourStrength = 0.9;
  EXPECT_FALSE(requiresGeometryRebuild(negative, zero));  // both clamp to 0
  EXPECT_TRUE(requiresGeometryRebuild(nan, nan));         // NaN never matches
  EXPECT_TRUE(requiresGeometryRebuild(noContour, base));
  EXPECT_FALSE(requiresGeometryRebuild(otherContour, base));                 // same contour reach
  EXPECT_TRUE(requiresGeometryRebuild(LiquidGlassSettings::clear(), base));  // fit differs
  EXPECT_FALSE(requiresGeometryRebuild(base.copyWith({.highlight = 0.1}), base));
}

TEST(LiquidGlassAppearance, ColorModelsAndJson) {
  const auto dark = LiquidGlassColorModel::regular(HalcyBrightness::dark);
  EXPECT_EQ(dark.toJson(), "regularDark");
  EXPECT_EQ(dark.shaderCode(), 2);
  EXPECT_EQ(dark, LiquidGlassColorModel::regular(HalcyBrightness::dark));
  EXPECT_FALSE(dark == LiquidGlassColorModel::regular(HalcyBrightness::light));
  EXPECT_EQ(LiquidGlassColorModel::direct().shaderCode(), 0);
  EXPECT_EQ(LiquidGlassColorModel::regular(HalcyBrightness::light).shaderCode(), 1);
  EXPECT_EQ(LiquidGlassColorModel::clear().shaderCode(), 3);
  EXPECT_EQ(LiquidGlassColorModel::clear().toString(), "ClearLiquidGlassColorModel()");

  const QColor tint(10, 20, 30, 40);
  const auto appearance = LiquidGlassAppearance::regular(HalcyBrightness::light, tint);
  const LiquidJson json = appearance.toJson();
  const std::vector<std::pair<QString, QJsonValue>> expected = {
      {"tint", static_cast<qint64>(tint.rgba())},
      {"saturation", 1.0},
      {"transmissionGamma", 1.0},
      {"vibrancy", 0.0},
      {"visibility", 1.0},
      {"colorModel", "regularLight"}};
  EXPECT_EQ(json, expected);

  auto retinted = appearance;
  retinted.tint = Qt::red;
  EXPECT_FALSE(retinted == appearance);
  const auto hidden = appearance.copyWith(std::nullopt, 0.0);
  EXPECT_EQ(hidden.visibility, 0);
  EXPECT_EQ(hidden.tint, tint);
  EXPECT_EQ(hidden.colorModel, appearance.colorModel);
  EXPECT_FALSE(hidden.visible());
}

TEST(LiquidGlassGlow, UniformTable) {
  const HalcyRoundedRect rect = HalcyRoundedRect::fromRect(QRectF(10, 20, 100, 40), 8);
  struct Case {
    const char* name;
    std::optional<LiquidGlassGlow> glow;
    double dpr;
    std::array<double, 12> expected;
  };
  const double k = 1.4426950408889634 / (2 * 12.0 * 12.0);
  const std::vector<Case> cases = {
      {"none", std::nullopt, 2, {}},
      {"dark", LiquidGlassGlow{rect, {5, 5}, 6, 0, 0}, 2, {}},
      {"wash only",
       LiquidGlassGlow{rect, {5, 5}, 6, 0, 0.3},
       1,
       {5, 5, 0, 0, 60, 40, 50, 20, 8, 0.3, 0, 0}},
      {"spot at dpr 2",
       LiquidGlassGlow{rect, {30, 25}, 6, 0.7, 0.2},
       2,
       {60, 50, k, 0.7, 120, 80, 100, 40, 16, 0.2, 0, 0}},
      {"negative wash",
       LiquidGlassGlow{rect, {30, 25}, 6, 0.7, -1},
       2,
       {60, 50, k, 0.7, 120, 80, 100, 40, 16, 0, 0, 0}},
      {"radius past the short side",
       LiquidGlassGlow{HalcyRoundedRect::fromRect(QRectF(10, 20, 100, 40), 50), {5, 5}, 0, 0, 0.5},
       1.5,
       {7.5, 7.5, 0, 0, 90, 60, 75, 30, 30, 0.5, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto u = LiquidGlassGlow::uniformsOf(c.glow, c.dpr);
    for (std::size_t i = 0; i < 12; ++i)
      EXPECT_DOUBLE_EQ(u[i], c.expected[i]) << c.name << " at " << i;
  }
}

TEST(LiquidShaderVariant, FileNamesFromFlags) {
  using V = LiquidShaderVariant;
  const std::vector<std::pair<V, const char*>> names = {
      {V::direct, "liquid_glass_final_render"},
      {V::regular, "liquid_glass_final_render_regular"},
      {V::material, "liquid_glass_final_render_material"},
      {V::tintRegularUnfrosted, "liquid_glass_final_render_tint_regular_unfrosted"},
      {V::directUnfrosted, "liquid_glass_final_render_unfrosted"},
      {V::analyticTint, "liquid_glass_final_render_analytic_tint"},
      {V::analyticFusedTintRegular, "liquid_glass_final_render_analytic_fused_tint_regular"},
      {V::tintBoxesRegular, "liquid_glass_final_render_tint_boxes_regular"},
  };
  for (const auto& [variant, name] : names) EXPECT_EQ(liquidShaderFileName(variant), name);
  EXPECT_EQ(toString(V::tintBoxes), "LiquidShaderVariant.tintBoxes");
  // Every program has a file of its own.
  QStringList all;
  for (V variant : allLiquidShaderVariants()) all << liquidShaderFileName(variant);
  EXPECT_EQ(all.removeDuplicates(), 0);
}

TEST(LiquidShaderVariant, KeyGroups) {
  auto indicesOf = [](const QStringList& keys) {
    std::vector<int> indices;
    for (const QString& key : keys) {
      for (LiquidShaderVariant v : allLiquidShaderVariants()) {
        if (ShaderKeys::finalPass(v) == key) indices.push_back(static_cast<int>(v));
      }
    }
    return indices;
  };
  EXPECT_EQ(indicesOf(ShaderKeys::liquidGlassRenders()),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(indicesOf(ShaderKeys::liquidGlassAnalyticRenders()), (std::vector<int>{9, 10, 11, 12}));
  EXPECT_EQ(indicesOf(ShaderKeys::liquidGlassAnalyticFusedRenders()),
            (std::vector<int>{13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(ShaderKeys::finalPass(LiquidShaderVariant::material),
            ":/halcy/build/shaderbundles/liquid_glass_final_render_material.frag.qsb");
  EXPECT_EQ(ShaderKeys::gpuGeometryShaderBundle(),
            ":/halcy/build/shaderbundles/halcy_glass.shaderbundle");
}

TEST(LiquidShaderVariant, ChoiceForEveryCombination) {
  using V = LiquidShaderVariant;
  // All 128 combinations, checked against the rules in their order of precedence.
  for (int bits = 0; bits < 128; ++bits) {
    const LiquidVariantInputs in{bool(bits & 1),  bool(bits & 2),  bool(bits & 4), bool(bits & 8),
                                 bool(bits & 16), bool(bits & 32), bool(bits & 64)};
    const V chosen = variantFor(in);
    const LiquidShaderFlags f = liquidShaderFlags(chosen);
    SCOPED_TRACE(bits);
    if (in.tint && !in.compatible) {
      EXPECT_EQ(chosen, V::material);
      continue;
    }
    if (!in.analytic && in.tint && in.boxes) {
      EXPECT_EQ(chosen, in.regular ? V::tintBoxesRegular : V::tintBoxes);
      continue;
    }
    EXPECT_EQ(f.isAnalytic, in.analytic);
    EXPECT_EQ(f.usesTint, in.tint);
    EXPECT_EQ(f.regularModel && !f.directModel, in.regular);
    EXPECT_FALSE(f.usesBoxes);
    if (in.analytic) {
      EXPECT_EQ(f.isFused, in.fused);
      EXPECT_TRUE(f.isFrosted);  // analytic programs ignore the frost input
    } else {
      EXPECT_FALSE(f.isFused);
      EXPECT_EQ(f.isFrosted, in.frosted);
    }
  }
  EXPECT_EQ(variantFor({.frosted = false}), V::directUnfrosted);
  EXPECT_EQ(variantFor({.frosted = true}), V::direct);
  EXPECT_EQ(
      variantFor(
          {.analytic = true, .fused = true, .regular = true, .tint = true, .compatible = true}),
      V::analyticFusedTintRegular);
}

TEST(LiquidShaderVariant, AppearanceClassification) {
  const auto base =
      LiquidGlassAppearance::regular(HalcyBrightness::light, QColor(255, 255, 255, 40));
  auto tinted = base;
  tinted.tint = QColor(255, 0, 0, 40);
  auto faded = base;
  faded.visibility = 0.5;
  auto dark = LiquidGlassAppearance::regular(HalcyBrightness::dark, base.tint);
  const auto fallback = LiquidGlassAppearance{};

  const auto empty = classifyGlassAppearances({}, fallback);
  EXPECT_FALSE(empty.mixed);
  EXPECT_FALSE(empty.compatible);
  EXPECT_EQ(empty.shared, fallback);
  const auto tints = classifyGlassAppearances({base, tinted}, fallback);
  EXPECT_TRUE(tints.mixed);
  EXPECT_TRUE(tints.compatible);
  EXPECT_EQ(tints.shared, base);
  for (const auto& other : {faded, dark}) {
    const auto mixed = classifyGlassAppearances({base, other}, fallback);
    EXPECT_TRUE(mixed.mixed);
    EXPECT_FALSE(mixed.compatible);
    EXPECT_FALSE(mixed.shared.has_value());
    EXPECT_EQ(variantFor({.analytic = true, .tint = mixed.mixed, .compatible = mixed.compatible}),
              LiquidShaderVariant::material);
  }
}

namespace {

// Programs the test hands out by key; a key in `failing` fails.
struct ProgramShelf {
  QStringList failing;
  int loads = 0;
  std::vector<std::pair<QString, MultiShaderBuilder::Done>> waiting;
  bool deferred = false;
  MultiShaderBuilder::Loader loader() {
    return [this](const QString& key, MultiShaderBuilder::Done done) {
      ++loads;
      if (deferred) {
        waiting.emplace_back(key, std::move(done));
      } else if (failing.contains(key)) {
        done(std::nullopt, QStringLiteral("missing"));
      } else {
        done(key.toUtf8(), {});
      }
    };
  }
};

struct ShaderCacheReset : ::testing::Test {
  void SetUp() override {
    MultiShaderBuilder::clearCacheForTesting();
    setHalcyErrorReporter([this](const HalcyError& error, const QString& context) {
      reports << context + u':' + error.description();
    });
  }
  void TearDown() override {
    setHalcyErrorReporter({});
    MultiShaderBuilder::clearCacheForTesting();
  }
  QStringList reports;
};

}  // namespace

using MultiShaderBuilderTest = ShaderCacheReset;

TEST_F(MultiShaderBuilderTest, ReadyOnceEveryProgramIsThere) {
  ProgramShelf shelf;
  shelf.deferred = true;
  int readies = 0;
  MultiShaderBuilder builder({"a", "b"}, shelf.loader(), [&] { ++readies; });
  EXPECT_FALSE(builder.ready());
  EXPECT_TRUE(builder.programs().empty());
  shelf.waiting[1].second(QByteArray("B"), {});
  EXPECT_FALSE(builder.ready());
  shelf.waiting[0].second(QByteArray("A"), {});
  EXPECT_TRUE(builder.ready());
  EXPECT_EQ(readies, 1);
  EXPECT_EQ(builder.programs(), (std::vector<QByteArray>{"A", "B"}));
  // Cached now: a second builder is ready at once, without loading.
  MultiShaderBuilder again({"b", "a"}, shelf.loader());
  EXPECT_TRUE(again.ready());
  EXPECT_EQ(shelf.loads, 2);
  // An equal list keeps the programs; another list makes them anew.
  const int generation = again.generation();
  again.setKeys({"b", "a"});
  EXPECT_EQ(again.generation(), generation);
  again.setKeys({"a"});
  EXPECT_EQ(again.generation(), generation + 1);
}

TEST_F(MultiShaderBuilderTest, FailuresAreReportedAndLateProgramsDropped) {
  ProgramShelf shelf;
  shelf.failing = {"bad"};
  MultiShaderBuilder builder({"good", "bad"}, shelf.loader());
  EXPECT_FALSE(builder.ready());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports.front().startsWith("while loading the glass shaders:bad"));

  shelf.deferred = true;
  { MultiShaderBuilder gone({"late"}, shelf.loader()); }
  shelf.waiting.front().second(QByteArray("L"), {});
  EXPECT_FALSE(MultiShaderBuilder::isCached("late"));

  bool done = false;
  MultiShaderBuilder::precacheShaders(
      {}, [&](bool ok) { done = ok; }, shelf.loader());
  EXPECT_TRUE(done);
}

TEST_F(MultiShaderBuilderTest, PrecacheChangesTheGenerationOnlyWhenItCaches) {
  ProgramShelf shelf;
  shelf.failing = {"bad"};
  const int before = MultiShaderBuilder::cacheGeneration();
  std::optional<bool> failed;
  MultiShaderBuilder::precacheShader(
      "bad", [&](bool ok) { failed = ok; }, shelf.loader());
  EXPECT_EQ(failed, false);
  EXPECT_FALSE(MultiShaderBuilder::isCached("bad"));
  EXPECT_EQ(MultiShaderBuilder::cacheGeneration(), before);

  std::optional<bool> loaded;
  MultiShaderBuilder::precacheShader(
      "good", [&](bool ok) { loaded = ok; }, shelf.loader());
  EXPECT_EQ(loaded, true);
  EXPECT_TRUE(MultiShaderBuilder::isCached("good"));
  EXPECT_EQ(MultiShaderBuilder::cacheGeneration(), before + 1);
}

TEST_F(MultiShaderBuilderTest, RepeatedKeyIsAMistake) {
  ProgramShelf shelf;
  // Debug builds stop at once; elsewhere the builder never becomes ready.
  EXPECT_DEBUG_DEATH(
      {
        MultiShaderBuilder builder({"a", "a"}, shelf.loader());
        EXPECT_FALSE(builder.ready());
      },
      "listed twice");
}
