#include "halcy/liquid/shader_variants.h"

namespace halcy {

namespace {

using V = LiquidShaderVariant;

struct VariantRow {
  V variant;
  const char* name;
  LiquidShaderFlags flags;
};

// Flags in field order: material, tint, direct, regular, analytic, fused, boxes, frosted.
constexpr std::array<VariantRow, kLiquidShaderVariantCount> kVariants = {{
    {V::direct, "direct", {false, false, true, false, false, false, false, true}},
    {V::regular, "regular", {false, false, false, true, false, false, false, true}},
    {V::material, "material", {true, false, true, true, false, false, false, true}},
    {V::tint, "tint", {false, true, true, false, false, false, false, true}},
    {V::tintRegular, "tintRegular", {false, true, false, true, false, false, false, true}},
    {V::directUnfrosted,
     "directUnfrosted",
     {false, false, true, false, false, false, false, false}},
    {V::regularUnfrosted,
     "regularUnfrosted",
     {false, false, false, true, false, false, false, false}},
    {V::tintUnfrosted, "tintUnfrosted", {false, true, true, false, false, false, false, false}},
    {V::tintRegularUnfrosted,
     "tintRegularUnfrosted",
     {false, true, false, true, false, false, false, false}},
    {V::analytic, "analytic", {false, false, true, false, true, false, false, true}},
    {V::analyticRegular, "analyticRegular", {false, false, false, true, true, false, false, true}},
    {V::analyticTint, "analyticTint", {false, true, true, false, true, false, false, true}},
    {V::analyticTintRegular,
     "analyticTintRegular",
     {false, true, false, true, true, false, false, true}},
    {V::analyticFused, "analyticFused", {false, false, true, false, true, true, false, true}},
    {V::analyticFusedRegular,
     "analyticFusedRegular",
     {false, false, false, true, true, true, false, true}},
    {V::analyticFusedTint,
     "analyticFusedTint",
     {false, true, true, false, true, true, false, true}},
    {V::analyticFusedTintRegular,
     "analyticFusedTintRegular",
     {false, true, false, true, true, true, false, true}},
    {V::tintBoxes, "tintBoxes", {false, true, true, false, false, false, true, true}},
    {V::tintBoxesRegular, "tintBoxesRegular", {false, true, false, true, false, false, true, true}},
}};

const VariantRow& rowOf(V variant) {
  return kVariants[static_cast<std::size_t>(variant)];
}

QStringList keysWhere(bool (*wanted)(const LiquidShaderFlags&)) {
  QStringList keys;
  for (const VariantRow& row : kVariants) {
    if (wanted(row.flags)) keys << ShaderKeys::finalPass(row.variant);
  }
  return keys;
}

}  // namespace

const std::array<LiquidShaderVariant, kLiquidShaderVariantCount>& allLiquidShaderVariants() {
  static const auto all = [] {
    std::array<LiquidShaderVariant, kLiquidShaderVariantCount> variants{};
    for (std::size_t i = 0; i < kVariants.size(); ++i) variants[i] = kVariants[i].variant;
    return variants;
  }();
  return all;
}

LiquidShaderFlags liquidShaderFlags(LiquidShaderVariant variant) {
  return rowOf(variant).flags;
}

QString liquidShaderName(LiquidShaderVariant variant) {
  return QString::fromLatin1(rowOf(variant).name);
}

QString toString(LiquidShaderVariant variant) {
  return QStringLiteral("LiquidShaderVariant.") + liquidShaderName(variant);
}

QString liquidShaderFileName(LiquidShaderVariant variant) {
  const LiquidShaderFlags f = liquidShaderFlags(variant);
  QString name = QStringLiteral("liquid_glass_final_render");
  if (f.isAnalytic) name += QStringLiteral("_analytic");
  if (f.isFused) name += QStringLiteral("_fused");
  if (f.usesMaterial) name += QStringLiteral("_material");
  if (f.usesTint) name += QStringLiteral("_tint");
  if (f.usesBoxes) name += QStringLiteral("_boxes");
  // The material program handles both models and so names neither.
  if (f.regularModel && !f.directModel) name += QStringLiteral("_regular");
  if (!f.isFrosted) name += QStringLiteral("_unfrosted");
  return name;
}

namespace ShaderKeys {

// The design system's resource prefix.
QString shadersRoot() {
  return QStringLiteral(":/halcy/");
}

QString gpuGeometryShaderBundle() {
  static const QString key =
      shadersRoot() + QStringLiteral("build/shaderbundles/halcy_glass.shaderbundle");
  return key;
}

QString finalPass(LiquidShaderVariant variant) {
  // Asked for on every frame of a glass layer: made once (the copies share the text).
  static const auto keys = [] {
    std::array<QString, kLiquidShaderVariantCount> made;
    for (const VariantRow& row : kVariants) {
      // Qt's compiled fragment programs are .qsb packs.
      made[static_cast<std::size_t>(row.variant)] =
          shadersRoot() + QStringLiteral("build/shaderbundles/") +
          liquidShaderFileName(row.variant) + QStringLiteral(".frag.qsb");
    }
    return made;
  }();
  return keys[static_cast<std::size_t>(variant)];
}

QStringList liquidGlassRenders() {
  static const QStringList keys =
      keysWhere([](const LiquidShaderFlags& f) { return !f.isAnalytic && !f.usesBoxes; });
  return keys;
}

QStringList liquidGlassAnalyticRenders() {
  static const QStringList keys =
      keysWhere([](const LiquidShaderFlags& f) { return f.isAnalytic && !f.isFused; });
  return keys;
}

QStringList liquidGlassAnalyticFusedRenders() {
  static const QStringList keys =
      keysWhere([](const LiquidShaderFlags& f) { return f.isFused || f.usesBoxes; });
  return keys;
}

QString flatFusedBody() {
  return shadersRoot() + QStringLiteral("lib/src/glass/renderer/shaders/flat_fused_body.frag");
}

QString glyphBlur() {
  return shadersRoot() + QStringLiteral("lib/src/widgets/shaders/glyph_blur.frag");
}

QString glyphReduce() {
  return shadersRoot() + QStringLiteral("lib/src/widgets/shaders/glyph_reduce.frag");
}

}  // namespace ShaderKeys

GlassAppearanceClass classifyGlassAppearances(const std::vector<LiquidGlassAppearance>& appearances,
                                              const LiquidGlassAppearance& fallback) {
  const LiquidGlassAppearance& reference = appearances.empty() ? fallback : appearances.front();
  GlassAppearanceClass result;
  for (const LiquidGlassAppearance& a : appearances) {
    if (!(a == reference)) result.mixed = true;
  }
  if (result.mixed) {
    result.compatible = true;
    for (const LiquidGlassAppearance& a : appearances) {
      // Only what the per-shape tint rows carry may differ.
      if (!(a.transmissionGamma == reference.transmissionGamma &&
            a.visibility == reference.visibility && a.colorModel == reference.colorModel)) {
        result.compatible = false;
      }
    }
  }
  if (!result.mixed || result.compatible) result.shared = reference;
  return result;
}

LiquidShaderVariant variantFor(const LiquidVariantInputs& in) {
  if (in.tint && !in.compatible) return V::material;
  if (!in.analytic && in.tint && in.boxes) return in.regular ? V::tintBoxesRegular : V::tintBoxes;
  if (in.analytic) {
    if (in.fused) {
      if (in.tint) return in.regular ? V::analyticFusedTintRegular : V::analyticFusedTint;
      return in.regular ? V::analyticFusedRegular : V::analyticFused;
    }
    if (in.tint) return in.regular ? V::analyticTintRegular : V::analyticTint;
    return in.regular ? V::analyticRegular : V::analytic;
  }
  if (in.tint) {
    if (in.regular) return in.frosted ? V::tintRegular : V::tintRegularUnfrosted;
    return in.frosted ? V::tint : V::tintUnfrosted;
  }
  if (in.regular) return in.frosted ? V::regular : V::regularUnfrosted;
  return in.frosted ? V::direct : V::directUnfrosted;
}

}  // namespace halcy
