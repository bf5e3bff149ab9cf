// The final pass's float uniforms: every index of a known layer's common block, the analytic and
// the box blocks.

#include "halcy/liquid/final_pass_uniforms.h"

#include <gtest/gtest.h>

using namespace halcy;

TEST(GlassUniformWriter, RefusesAnIndexOutsideItsStorage) {
  std::array<float, 4> storage{};
  GlassUniformWriter tail(storage, 2);
  // A size needs two floats and there are two: it fits; the next write is past the end.
  tail.writeSize(QSizeF(300, 40));
  EXPECT_EQ(tail.index(), 4);
  EXPECT_THROW(tail.write(1), std::out_of_range);
  EXPECT_EQ(tail.index(), 4);
  EXPECT_EQ(storage, (std::array<float, 4>{0, 0, 300, 40}));

  // A colour written across the end keeps the channels that fit.
  GlassUniformWriter across(storage, 2);
  EXPECT_THROW(across.writeColor(Qt::white), std::out_of_range);
  EXPECT_EQ(storage, (std::array<float, 4>{0, 0, 1, 1}));
  GlassUniformWriter before(storage, -1);
  EXPECT_THROW(before.write(1), std::out_of_range);
}

TEST(GlassUniformMirror, EveryCommonIndexOfAKnownLayer) {
  GlassUniformMirror mirror;
  GlassUniformMirror::Common common;
  common.settings = LiquidGlassSettings::toolbarDark().copyWith(
      {.backdropShrink = 0.9, .backdropShrinkRim = 0.5, .dispersion = 0.2});
  common.appearance =
      LiquidGlassAppearance::regular(HalcyBrightness::dark, QColor(51, 102, 153, 204));
  common.dpr = 2;
  common.geometryCenter = QPointF(150, 50);
  common.geometrySize = QSizeF(300, 100);
  common.materialShortSide = 40;
  common.frost = {.filterSigma = 0, .shaderSigma = 3, .tiny = false};
  common.glow =
      LiquidGlassGlow{HalcyRoundedRect::fromRect(QRectF(0, 0, 100, 40), 8), {10, 10}, 6, 0.5, 0.2};
  mirror.writeCommon(common);
  mirror.writeMapping({1, 0, 0, 1, -20, -40}, std::nullopt, 2);
  mirror.writeGeometry(QRectF(10, 20, 300, 100), QSizeF(600, 200), std::nullopt,
                       common.geometryCenter, 2);

  const double k = 1.4426950408889634 / (2 * 12.0 * 12.0);
  const std::array<double, 81> expected = {
      0, 0,                     // 0-1: the input size, the scene graph's
      20, 40, 600, 200,         // 2-5: geometry rect x dpr
      0.2, 0.4, 0.6, 0.8,       // 6-9: tint
      120, 0.2, 40, 0.8, 0.25,  // 10-14: displacement, dispersion, height, highlight, 1
                                // - shrink
      1, 0, 1, 1, 1, 1, 1,      // 15-21
      0, 0, 0, 224.0 / 255,     // 22-25: contour strength in 1/255 steps
      0.5, 0, 2.4, 1,           // 26-29
      1.5, 0, 1, 0,             // 30-33: contour width, directionality
      300, 100, 0.5, 1, 0, 0, 0.036, 32, 12,  // 34-42: centre, gamma, tint amount,
                                              // bevel
      2, 1, 8, 40,                            // 43-46: model code, visibility, cell, short side
      1, 0, 0, 1, -20, -40,                   // 47-52: mapping
      1, 5,                                   // 53-54: frost on, in-program sigma + 2
      -2e9, -2e9, 2e9, 2e9,                   // 55-58: no sample bounds
      1, 1, 1, 1,                             // 59-62: density and material size
      100, 0,                                 // 63-64: long-axis shrink along the width
      0, 0, 0, 0,                             // 65-68
      20, 20, k, 0.5, 100, 40, 100, 40, 16, 0.2, 0, 0,  // 69-80: glow
  };
  for (int i = 0; i < 81; ++i)
    EXPECT_FLOAT_EQ(mirror[i], static_cast<float>(expected[static_cast<std::size_t>(i)])) << i;
}

TEST(GlassUniformMirror, ShrinkAxisContourAndFrostCodes) {
  GlassUniformMirror mirror;
  for (auto [size, rim, x, y] : {std::tuple{QSizeF(300, 100), 0.5, 100.0, 0.0},
                                 {QSizeF(100, 300), 0.5, 0.0, 100.0},
                                 {QSizeF(300, 100), 1.5, 200.0, 0.0}}) {
    mirror.writeShrinkAxis(size, rim, 2);
    EXPECT_EQ(mirror[63], x);
    EXPECT_EQ(mirror[64], y);
  }
  GlassUniformMirror::Common common;
  common.settings.contourStrength = 0.5;
  common.dpr = 2;
  common.appearance.colorModel = LiquidGlassColorModel::clear();
  common.frost.tiny = true;
  mirror.writeCommon(common);
  EXPECT_FLOAT_EQ(mirror[25], 128.0F / 255);
  EXPECT_EQ(mirror[30], 1.5);
  EXPECT_EQ(mirror[43], 3);
  EXPECT_EQ(mirror[53], 0);
  EXPECT_EQ(mirror[54], 1);
  common.settings.contourStrength = 0;
  common.frost = {.filterSigma = 9};
  mirror.writeCommon(common);
  EXPECT_EQ(mirror[25], 0);
  EXPECT_EQ(mirror[30], 0);
  EXPECT_EQ(mirror[53], 1);
  EXPECT_EQ(mirror[54], 0);
  mirror.writeGeometry(QRectF(0, 0, 10, 10), QSizeF(0, 20), QSize(32, 10), {}, 2);
  EXPECT_EQ(mirror[59], 1);
  EXPECT_EQ(mirror[61], 32);
  EXPECT_EQ(mirror[62], 10);
}

TEST(GlassUniformMirror, AnalyticAndBoxBlocks) {
  GlassShapePack pack;
  pack.count = 3;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 12; ++i) {
      pack.shapeRows.push_back(s * 100 + i);
      pack.rseRows.push_back(s * 100 + 50 + i);
      pack.rseLowerRows.push_back(0);
    }
    for (int i = 0; i < 4; ++i) pack.bounds.push_back(s * 10 + i);
    pack.basisRatios.push_back(0.7);
    for (int i = 0; i < 4; ++i) pack.tints.push_back(0.1 * (s + 1));
  }
  pack.edgeDistanceRange = 40;
  pack.refractionAmount = 120;
  pack.refractionFitsShape = true;
  pack.contourExtent = 2.5;
  pack.mergeMinWidth = 0.0002;

  GlassUniformMirror mirror;
  mirror.writeAnalytic(pack, true);
  const std::array<double, 8> header = {40, 120, 1, 3, 2.5, 0, 0, 0.0002};
  for (int i = 0; i < 8; ++i)
    EXPECT_FLOAT_EQ(mirror[81 + i], static_cast<float>(header[static_cast<std::size_t>(i)]))
        << 81 + i;
  EXPECT_EQ(mirror[89], 0);
  EXPECT_EQ(mirror[89 + 12 + 5], 105);
  EXPECT_EQ(mirror[185 + 24 + 1], 251);
  EXPECT_EQ(mirror[281], 0);  // no pair: the lower rows stay as they were
  EXPECT_EQ(mirror[377 + 9], 21);
  EXPECT_FLOAT_EQ(mirror[411], 0.7F);
  EXPECT_EQ(mirror[412], 0);
  EXPECT_EQ(mirror[417], 1);
  EXPECT_FLOAT_EQ(mirror[418], 0.1F);  // 12 tint floats from 418 without boxes
  EXPECT_FLOAT_EQ(mirror[429], 0.3F);
  EXPECT_EQ(mirror[430], 0);

  pack.boxCount = 2;
  for (int i = 0; i < 16; ++i) pack.boxes[static_cast<std::size_t>(i)] = 1000 + i;
  pack.tints.resize(8);
  GlassUniformMirror fused;
  fused.writeAnalytic(pack, true);
  EXPECT_EQ(fused[86], 2);
  EXPECT_EQ(fused[418], 1000);  // 16 box floats from 418
  EXPECT_EQ(fused[433], 1015);
  EXPECT_FLOAT_EQ(fused[450], 0.1F);  // 8 tint floats from 450
  EXPECT_FLOAT_EQ(fused[457], 0.2F);
  EXPECT_EQ(fused[458], 0);

  GlassUniformMirror boxes;
  boxes.writeFusedTints(pack);
  EXPECT_EQ(boxes[129], 2);
  EXPECT_EQ(boxes[81], 1000);
  EXPECT_EQ(boxes[96], 1015);
  EXPECT_FLOAT_EQ(boxes[113], 0.1F);
  EXPECT_FLOAT_EQ(boxes[120], 0.2F);
}

TEST(GlassFrost, SplitBetweenProgramAndBlur) {
  struct Case {
    bool blursOwn;
    double dpr, dispersion, sigma;
    GlassFrost expected;
  };
  const Case cases[] = {
      {false, 2, 0, 0.5, {.filterSigma = 0, .shaderSigma = 0, .tiny = true}},
      {false, 2, 0, 2, {.filterSigma = 0, .shaderSigma = 4, .tiny = false}},
      // With dispersion the half-resolution sigma (2.859) would exceed 1.12 x 2: kept.
      {false, 2, 0.1, 2, {.filterSigma = 2, .shaderSigma = 0, .tiny = false}},
      {false, 2, 0, 5, {.filterSigma = 5, .shaderSigma = 0, .tiny = false}},
      {true, 1, 0, 3, {.filterSigma = 3, .shaderSigma = 0, .tiny = false}},
      {false, 1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlassFrost::of(c.blursOwn, c.dpr, c.dispersion, c.sigma), c.expected)
        << c.sigma << " at " << c.dpr;
  }
  // Raised by about 10 % to reach the half-resolution blur.
  EXPECT_NEAR(GlassFrost::of(false, 2, 0.1, 2.6).filterSigma, 2.85897, 1e-4);
}

TEST(GlassFrost, BlurReach) {
  const std::pair<std::pair<double, double>, double> cases[] = {
      {{0, 2}, 2.0}, {{2, 2}, 5.5}, {{5, 2}, 12.0}, {{10, 1}, 23.0}, {{1000, 1}, 164.0}};
  for (const auto& [in, reach] : cases)
    EXPECT_DOUBLE_EQ(halcyBlurReach(in.first, in.second), reach) << in.first;
}
