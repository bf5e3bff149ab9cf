#pragma once

#include "halcy/liquid/liquid_appearance.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace halcy {

// The final-pass programs, in declaration order.
enum class LiquidShaderVariant {
  direct,
  regular,
  material,
  tint,
  tintRegular,
  directUnfrosted,
  regularUnfrosted,
  tintUnfrosted,
  tintRegularUnfrosted,
  analytic,
  analyticRegular,
  analyticTint,
  analyticTintRegular,
  analyticFused,
  analyticFusedRegular,
  analyticFusedTint,
  analyticFusedTintRegular,
  tintBoxes,
  tintBoxesRegular,
};

inline constexpr int kLiquidShaderVariantCount = 19;

struct LiquidShaderFlags {
  bool usesMaterial = false;  // reads the per-shape appearance table
  bool usesTint = false;      // per-shape tints
  bool directModel = false;
  bool regularModel = false;
  bool isAnalytic = false;  // evaluates the shapes instead of sampling a matte
  bool isFused = false;     // analytic with fused boxes
  bool usesBoxes = false;   // fused boxes over a matte
  bool isFrosted = false;   // in-shader frost
};

const std::array<LiquidShaderVariant, kLiquidShaderVariantCount>& allLiquidShaderVariants();
LiquidShaderFlags liquidShaderFlags(LiquidShaderVariant variant);
QString liquidShaderName(LiquidShaderVariant variant);
QString toString(LiquidShaderVariant variant);
// The program's file name, built from its flags.
QString liquidShaderFileName(LiquidShaderVariant variant);

// Resource keys of the design system's shader assets.
namespace ShaderKeys {
QString shadersRoot();
QString gpuGeometryShaderBundle();
QString finalPass(LiquidShaderVariant variant);
// Variants 0-8: neither analytic nor boxes.
QStringList liquidGlassRenders();
// Variants 9-12: analytic, not fused.
QStringList liquidGlassAnalyticRenders();
// Variants 13-18: fused or boxes.
QStringList liquidGlassAnalyticFusedRenders();
QString flatFusedBody();
QString glyphBlur();
QString glyphReduce();
}  // namespace ShaderKeys

// Whether a list of shape appearances is mixed, mixed only in tints (compatible), and the one
// appearance the common uniforms can take.
struct GlassAppearanceClass {
  bool mixed = false;
  bool compatible = false;
  std::optional<LiquidGlassAppearance> shared;
};
GlassAppearanceClass classifyGlassAppearances(const std::vector<LiquidGlassAppearance>& appearances,
                                              const LiquidGlassAppearance& fallback);

struct LiquidVariantInputs {
  bool analytic = false;
  bool fused = false;
  bool boxes = false;
  bool frosted = false;
  bool regular = false;
  bool tint = false;
  bool compatible = false;
};
LiquidShaderVariant variantFor(const LiquidVariantInputs& inputs);

}  // namespace halcy
