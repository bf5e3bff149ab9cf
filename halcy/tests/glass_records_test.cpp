// Glass records, layer parts, the channel, structure keys and the tier choice.

#include "halcy/glass/glass_channel.h"
#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_outline.h"
#include "halcy/glass/glass_painter.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/tests/quick_frames.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace halcy;

namespace {

// The colour is partly opaque and the radius is 8. A frame wraps such surfaces in the tests below,
// so a changed default here shifts several expectations at once.
HalcyGlassSurface surfaceOf(HalcyGlassKind kind, QRectF rect, double lift = 0, bool glass = true) {
  HalcyGlassSurface surface;
  surface.kind = kind;
  surface.shape = HalcyRoundedRect::fromRect(rect, 8);
  surface.color = QColor(255, 255, 255, 200);
  surface.lift = lift;
  surface.glass = glass;
  return surface;
}

// A capability whose probe the test answers.
struct ManualCapability {
  // Empty until the capability starts its probe, so a test may call it only after something has
  // asked for the capability.
  std::function<void(std::optional<QString>)> done;
  int probes = 0;
  // The lambda keeps a pointer to this object, so a ManualCapability has to stay where it was
  // created. The probe just stores the callback, which lets a test look at the state between start
  // and answer.
  LiquidCapability capability{[this](auto finish) {
    ++probes;
    done = std::move(finish);
  }};
};

}  // namespace

TEST(HalcyGlassSurface, GlassnessByKindAndLift) {
  struct Case {
    HalcyGlassKind kind;
    double lift, glassness;
  };
  // For the lens, knob and thumb, glassness is lift / 0.25 limited to 1, so 0.1 gives 0.4. Lifts
  // up to 0.005 count as resting and give 0 instead of 0.02. Bars and tracks are full glass
  // whatever their lift.
  for (const Case& c : {Case{HalcyGlassKind::lens, 0.004, 0}, Case{HalcyGlassKind::lens, 0.005, 0},
                        Case{HalcyGlassKind::knob, 0.1, 0.4}, Case{HalcyGlassKind::thumb, 0.25, 1},
                        Case{HalcyGlassKind::lens, 3, 1}, Case{HalcyGlassKind::bar, 0, 1},
                        Case{HalcyGlassKind::track, 0.1, 1}}) {
    EXPECT_DOUBLE_EQ(GlassBuiltInPainter::glassness(surfaceOf(c.kind, {0, 0, 10, 10}, c.lift)),
                     c.glassness)
        << static_cast<int>(c.kind) << " at " << c.lift;
  }
}

TEST(HalcyGlassSurface, LocalShapeAndVisibility) {
  HalcyGlassSurface surface = surfaceOf(HalcyGlassKind::button, QRectF(10, 20, 100, 40));
  // One corner is made different and elliptical, to show that moving the shape to the origin keeps
  // the radii corner by corner.
  surface.shape.topRight = {4, 6};
  const HalcyRoundedRect local = surface.localShape();
  EXPECT_EQ(local.outerRect(), QRectF(0, 0, 100, 40));
  EXPECT_EQ(local.topLeft, (HalcyRadius{8, 8}));
  EXPECT_EQ(local.topRight, (HalcyRadius{4, 6}));

  // Both sides have to reach 0.5, and 0.5 itself counts as visible. A long but very thin surface
  // is therefore dropped.
  EXPECT_FALSE(GlassBuiltInPainter::visible(surfaceOf(HalcyGlassKind::bar, {0, 0, 0.4, 10})));
  EXPECT_FALSE(GlassBuiltInPainter::visible(surfaceOf(HalcyGlassKind::bar, {0, 0, 10, 0.4})));
  EXPECT_TRUE(GlassBuiltInPainter::visible(surfaceOf(HalcyGlassKind::bar, {0, 0, 0.5, 0.5})));
}

TEST(HalcyGlassOptics, LiftIsClamped) {
  const HalcyGlassOptics optics;
  // Lift is limited to 0 to 1 before scaling: the default displacement is 9 at full lift, so 1.7
  // gives 9 and 0.5 gives 4.5.
  EXPECT_DOUBLE_EQ(optics.displacementAt(1.7), 9);
  EXPECT_DOUBLE_EQ(optics.displacementAt(-1), 0);
  EXPECT_DOUBLE_EQ(optics.displacementAt(0.5), 4.5);
  EXPECT_DOUBLE_EQ(optics.blurRadiusAt(1), 0);
}

TEST(HalcyGlassLayerParts, SplitTable) {
  const auto outline = halcyGlassContainerOutline({HalcyRoundedRect::fromRect({0, 0, 90, 40}, 8)});
  const auto lens = surfaceOf(HalcyGlassKind::lens, {5, 5, 30, 30}, 0.5);
  // Differs from the lens above in the glass flag alone, so the table can show that this flag is
  // checked before the kind.
  const auto flatLens = surfaceOf(HalcyGlassKind::lens, {5, 5, 30, 30}, 0.5, false);
  const auto tiny = surfaceOf(HalcyGlassKind::bar, {0, 0, 0.4, 30});
  // The knob rests at lift 0 and is still expected among the floating parts: its kind decides
  // this, not its lift.
  const auto knob = surfaceOf(HalcyGlassKind::knob, {0, 0, 20, 20});
  const auto barA = surfaceOf(HalcyGlassKind::bar, {0, 0, 50, 40});
  const auto barB = surfaceOf(HalcyGlassKind::bar, {60, 0, 50, 40});
  std::vector<HalcyGlassSurface> buttons;
  for (int i = 0; i < 3; ++i)
    buttons.push_back(surfaceOf(HalcyGlassKind::button, {i * 30.0, 0, 30, 40}));

  struct Case {
    const char* name;
    std::vector<HalcyGlassSurface> surfaces;
    HalcyGlassOutlinePtr outline;
    std::size_t fills, singles, bodies, floating;
  };
  std::vector<HalcyGlassSurface> buttonsAndLens = buttons;
  buttonsAndLens.push_back(lens);
  // The numbers are fills, single surfaces, bodies and floating parts. An outline makes a body
  // only if some surface is left to go into it, so the lone knob gives none. Without an outline,
  // bars remain separate surfaces.
  const std::vector<Case> cases = {
      {"empty", {}, nullptr, 0, 0, 0, 0},
      {"invisible dropped", {tiny, barA}, nullptr, 0, 1, 0, 0},
      {"lens without glass is a fill", {flatLens}, nullptr, 1, 0, 0, 0},
      {"outline with only a knob", {knob}, outline, 0, 0, 0, 1},
      {"outline fuses the buttons", buttonsAndLens, outline, 0, 0, 1, 1},
      {"bars without outline stay single", {barA, barB}, nullptr, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    const auto parts = HalcyGlassLayerParts::of(c.surfaces, c.outline);
    EXPECT_EQ(parts.fills.size(), c.fills) << c.name;
    EXPECT_EQ(parts.surfaces.size(), c.singles) << c.name;
    EXPECT_EQ(parts.bodies.size(), c.bodies) << c.name;
    EXPECT_EQ(parts.floating.size(), c.floating) << c.name;
  }
  const auto fused = HalcyGlassLayerParts::of(buttonsAndLens, outline);
  ASSERT_EQ(fused.bodies.front().surfaces.size(), 3u);
  // The lens is taken out and the buttons keep their input order, which matters because a body's
  // border takes its opacity from the first surface.
  EXPECT_EQ(fused.bodies.front().surfaces, buttons);
  EXPECT_EQ(fused.bodies.front().outline, outline);
  EXPECT_EQ(fused.body(), buttons);
  EXPECT_EQ(fused.floating.front(), lens);
}

TEST(HalcyGlassFrame, PartsAreMadeOncePerTier) {
  const HalcyGlassFrame frame({surfaceOf(HalcyGlassKind::bar, {0, 0, 50, 40})});
  // Keeps a reference rather than a copy, so the checks below compare addresses. The reference has
  // to stay valid while the parts for the other tier are being made.
  const HalcyGlassLayerParts& flat = frame.partsFor(HalcyGlassTier::flat);
  EXPECT_EQ(&frame.partsFor(HalcyGlassTier::flat), &flat);
  EXPECT_NE(&frame.partsFor(HalcyGlassTier::liquid), &flat);
  EXPECT_EQ(&frame.partsFor(HalcyGlassTier::liquid), &frame.partsFor(HalcyGlassTier::liquid));
}

TEST(HalcyGlassChannel, PicksAreLazyAndOncePerVersion) {
  auto first = std::make_shared<const HalcyGlassFrame>(
      std::vector{surfaceOf(HalcyGlassKind::bar, {0, 0, 50, 40})});
  HalcyGlassChannel channel(first);
  int calls = 0;
  // Making the pick runs nothing; the function first runs when value() is read. It counts its own
  // calls to show when a result is reused.
  auto width = channel.pick<double>([&calls](const HalcyGlassFrame& frame) {
    ++calls;
    return frame.surfaces().front().bounds().width();
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(width->value(), 50);  // first read at version 0 computes
  EXPECT_EQ(width->value(), 50);
  EXPECT_EQ(calls, 1);

  int heard = 0;
  width->addListener([&heard] { ++heard; });
  // A push raises the version without comparing frames, so the pick runs again although the
  // pointer is the same.
  channel.push(first);  // the very same frame still counts as new
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(width->value(), 50);
  EXPECT_EQ(calls, 2);

  int glows = 0;
  channel.glows()->addListener([&glows] { ++glows; });
  channel.pushGlows(std::make_shared<const HalcyGlassFrame>(
      std::vector{surfaceOf(HalcyGlassKind::bar, {0, 0, 70, 40})}));
  // A glow push tells the glow listeners and leaves the listeners of the pick alone.
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(glows, 1);
  EXPECT_EQ(channel.glows()->value(), 1);
  // The pick sees the new frame on its next read, although it was not notified, because glow
  // pushes raise the version too.
  EXPECT_EQ(width->value(), 70);
  // One push and one glow push were made, and both count towards the version. The glow counter
  // above counts the second alone.
  EXPECT_EQ(channel.version(), 2);
}

TEST(HalcyGlassChannel, KeepSurvivesPushesNotReseeds) {
  auto frame = std::make_shared<const HalcyGlassFrame>();
  HalcyGlassChannel channel(frame);
  int builds = 0;
  const auto build = [&builds] {
    ++builds;
    return std::make_shared<int>(builds);
  };
  const auto kept = channel.keep<int>({"fill", 0}, build);
  // The name and the number together form the key. An equal key gives back the stored object
  // without building, and another number gets an entry of its own.
  EXPECT_EQ(channel.keep<int>({"fill", 0}, build), kept);
  EXPECT_NE(channel.keep<int>({"fill", 1}, build), kept);
  channel.push(frame);
  EXPECT_EQ(channel.keep<int>({"fill", 0}, build), kept);
  // The type is not part of the key: asking for another type under a used key finds the stored int
  // and throws instead of building a double.
  EXPECT_THROW(channel.keep<double>({"fill", 0}, [] { return std::make_shared<double>(); }),
               std::bad_any_cast);

  int heard = 0;
  channel.addListener([&heard] { ++heard; });
  // Reseeding drops what was kept and stays silent, so listeners must not rely on it for a
  // repaint.
  channel.reseed(frame);
  EXPECT_EQ(heard, 0);
  // The test still holds the old object, so the new one can't share its address and the comparison
  // is reliable.
  EXPECT_NE(channel.keep<int>({"fill", 0}, build), kept);
  // The builds are number 0, number 1 and number 0 again after the reseed. The push in between
  // caused none.
  EXPECT_EQ(builds, 3);
}

TEST(HalcyGlassChannel, FixedSourceKeepsNothingAndNeverNotifies) {
  HalcyFixedSource source(std::make_shared<const HalcyGlassFrame>(
      std::vector{surfaceOf(HalcyGlassKind::bar, {0, 0, 50, 40})}));
  EXPECT_EQ(source.changes(), nullptr);
  EXPECT_EQ(source.glows(), nullptr);
  int builds = 0;
  const auto build = [&builds] { return std::make_shared<int>(++builds); };
  source.keep<int>({"surface", 0}, build);
  source.keep<int>({"surface", 0}, build);
  // A fixed source stores nothing, so two calls with an equal key build twice. Code that needs one
  // shared object has to hold on to it itself.
  EXPECT_EQ(builds, 2);
  auto width = source.pick<double>(
      [](const HalcyGlassFrame& frame) { return frame.surfaces().front().bounds().width(); });
  EXPECT_TRUE(width->isFixed());
  EXPECT_EQ(width->value(), 50);
  // A value that can't change has nothing to listen to, so the trigger is null and callers have to
  // check for that.
  EXPECT_EQ(halcyRepaintOn(width), nullptr);
}

TEST(HalcyGlassChannel, RepaintOnFiresOnlyWhenTheValueChanges) {
  // Builds a new frame on each call, so the equal widths below come from different frame objects
  // and the comparison has to be on the picked value.
  auto frameOf = [](double width) {
    return std::make_shared<const HalcyGlassFrame>(
        std::vector{surfaceOf(HalcyGlassKind::bar, {0, 0, width, 40})});
  };
  HalcyGlassChannel channel(frameOf(50));
  auto width = channel.pick<double>(
      [](const HalcyGlassFrame& frame) { return frame.surfaces().front().bounds().width(); });
  auto trigger = halcyRepaintOn(width);
  ASSERT_NE(trigger, nullptr);
  int repaints = 0;
  trigger->addListener([&repaints] { ++repaints; });
  channel.push(frameOf(50));
  // The channel did notify, but the pick gave 50 again, so the trigger held back. It fires once
  // the width becomes 60.
  EXPECT_EQ(repaints, 0);
  channel.push(frameOf(60));
  EXPECT_EQ(repaints, 1);
}

TEST(HalcyListKey, ElementWiseEquality) {
  using Key = HalcyListKey<std::variant<bool, int>>;
  EXPECT_EQ((Key{{1, true}}), (Key{{1, true}}));
  EXPECT_NE((Key{{1, true}}), (Key{{1, true, 0}}));
  // The variant's alternative is part of the comparison: an int 1 and a bool true differ, though
  // plain C++ would call them equal.
  EXPECT_NE((Key{{1}}), (Key{{true}}));
}

TEST(GlassBuiltInPainter, StructureKeys) {
  GlassBuiltInPainter painter;
  painter.tier = HalcyGlassTier::flat;
  const auto fill = surfaceOf(HalcyGlassKind::track, {0, 0, 90, 30}, 0, false);
  auto recoloured = fill;
  recoloured.color = Qt::red;
  const auto bar = surfaceOf(HalcyGlassKind::bar, {0, 0, 90, 30});
  // Builds the key for a list of surfaces. Equal keys mean the existing structure can be kept and
  // just repainted, so a key should change exactly when the parts have to be rebuilt.
  const auto keyOf = [&](std::vector<HalcyGlassSurface> surfaces,
                         HalcyGlassMode mode = HalcyGlassMode::layer) {
    return painter.structureOf(mode, HalcyGlassFrame(std::move(surfaces)), false);
  };
  // Colour is left out of the key, because a new colour needs a repaint and no new parts. A second
  // fill changes the number of parts and so the key.
  EXPECT_EQ(keyOf({fill, bar}), keyOf({recoloured, bar}));
  EXPECT_NE(keyOf({fill, bar}), keyOf({fill, fill, bar}));
  EXPECT_TRUE(keyOf({fill}, HalcyGlassMode::fill).values.empty());

  // A lens rebuilds when it starts lifting and when it is fully glass.
  const auto lensAt = [&](double lift) {
    return keyOf({bar, surfaceOf(HalcyGlassKind::lens, {0, 0, 30, 30}, lift)});
  };
  // Both lifts lie in the resting range up to 0.005, so they share a key.
  EXPECT_EQ(lensAt(0), lensAt(0.004));
  EXPECT_NE(lensAt(0.004), lensAt(0.1));
  // Partly lifted lenses share a key too, which avoids a rebuild on each step of an animation. The
  // next change comes at 0.25, where glassness reaches 1.
  EXPECT_EQ(lensAt(0.1), lensAt(0.2));
  EXPECT_NE(lensAt(0.2), lensAt(0.25));

  // An invisible single surface rebuilds once it grows to half a pixel.
  EXPECT_NE(keyOf({surfaceOf(HalcyGlassKind::button, {0, 0, 0.4, 0.4})}, HalcyGlassMode::surface),
            keyOf({surfaceOf(HalcyGlassKind::button, {0, 0, 0.5, 0.5})}, HalcyGlassMode::surface));
}

TEST(GlassBuiltInPainter, LiquidDrawsFlatUntilTheCapabilityLoads) {
  ManualCapability manual;
  GlassBuiltInPainter painter;  // liquid
  const HalcyGlassFrame frame({surfaceOf(HalcyGlassKind::bar, {0, 0, 90, 30})});
  // Liquid is what the painter asks for, but it draws flat until the probe has answered. Asking
  // also has to start the probe, or manual.done would still be empty further down.
  EXPECT_EQ(painter.effectiveTier(manual.capability), HalcyGlassTier::flat);
  const auto before = painter.structureOf(HalcyGlassMode::layer, frame, false, manual.capability);
  // The key begins with the tier that is really drawn, not the one requested. That is why the key
  // changes once the capability has loaded.
  EXPECT_EQ(std::get<int>(before.values.front()), static_cast<int>(HalcyGlassTier::flat));
  // An empty optional means the probe succeeded; a string would be the reason for a failure.
  manual.done(std::nullopt);
  EXPECT_EQ(painter.effectiveTier(manual.capability), HalcyGlassTier::liquid);
  EXPECT_NE(painter.structureOf(HalcyGlassMode::layer, frame, false, manual.capability), before);
  EXPECT_EQ(manual.probes, 1);
}

TEST(GlassBuiltInPainter, EqualityAndBordersPerTier) {
  GlassBuiltInPainter plain;
  HalcyBorderSide side;
  side.style = HalcyBorderStyle::solid;
  const HalcySurfaceBorders liquid = HalcySurfaceBorders().copyWith({{HalcyGlassKind::bar, side}});
  // The empty optionals leave the first two settings as they are; the third sets borders for the
  // liquid tier alone.
  const GlassBuiltInPainter withLiquid = plain.copyWith(std::nullopt, std::nullopt, liquid);
  EXPECT_NE(plain, withLiquid);
  // Compares addresses: without borders of its own the liquid tier gets a reference to the common
  // set, not a copy of it.
  EXPECT_EQ(&plain.bordersFor(HalcyGlassTier::liquid), &plain.borders);
  EXPECT_EQ(withLiquid.bordersFor(HalcyGlassTier::liquid), liquid);
  EXPECT_EQ(withLiquid.bordersFor(HalcyGlassTier::flat), plain.borders);
}

TEST(GlassBuiltInPainter, LiftedOptics) {
  using K = HalcyGlassKind;
  EXPECT_EQ(GlassBuiltInPainter::liftedOptics(K::lens, true),
            (HalcyLiftedOptics{0.16, 0.75, 0.16}));
  EXPECT_EQ(GlassBuiltInPainter::liftedOptics(K::lens, false), (HalcyLiftedOptics{0, 1, 0.2}));
  EXPECT_EQ(GlassBuiltInPainter::liftedOptics(K::knob, true), (HalcyLiftedOptics{0, 1, 0.25}));
  // These kinds get the default optics when lifted. The thumb is among them, even though its
  // glassness follows its lift like that of the lens and the knob.
  for (K kind : {K::thumb, K::track, K::bar, K::button, K::menu}) {
    EXPECT_EQ(GlassBuiltInPainter::liftedOptics(kind, true), HalcyLiftedOptics{});
  }
}

TEST(GlassTier, TierForDevice) {
  using D = HalcyGlassDeviceClass;
  using T = HalcyGlassTier;
  struct Case {
    D device;
    T tier, expected;
  };
  // The device can lower the requested tier but not raise it, so flat stays flat on a capable
  // device. An unknown device keeps liquid.
  for (const Case& c :
       {Case{D::skia, T::liquid, T::flat}, Case{D::capable, T::flat, T::flat},
        Case{D::capable, T::liquid, T::liquid}, Case{D::unknown, T::liquid, T::liquid},
        Case{D::gles, T::liquid, T::flat}, Case{D::appleBeforeA13, T::liquid, T::flat}}) {
    EXPECT_EQ(halcyGlassTierFor(c.device, c.tier), c.expected)
        << static_cast<int>(c.device) << " " << static_cast<int>(c.tier);
  }
}

TEST(GlassTier, AdaptiveChoice) {
  using D = HalcyGlassDeviceClass;
  using T = HalcyGlassTier;
  struct Case {
    const char* name;
    std::optional<T> fixed;
    D device;
    T effective;
    bool available;
    T expected;
  };
  // Without a fixed tier, the device class may lower the effective tier, as on gles. A fixed tier
  // skips the device check, so liquid is kept on gles, but it still falls back to flat where the
  // capability is not available.
  for (const Case& c : {
           Case{"automatic before loading", std::nullopt, D::unknown, T::flat, false, T::flat},
           Case{"automatic, capable", std::nullopt, D::capable, T::liquid, true, T::liquid},
           Case{"automatic, gles", std::nullopt, D::gles, T::liquid, true, T::flat},
           Case{"fixed liquid without capability", T::liquid, D::skia, T::flat, false, T::flat},
           Case{"fixed liquid on gles", T::liquid, D::gles, T::liquid, true, T::liquid},
           Case{"fixed flat", T::flat, D::capable, T::liquid, true, T::flat},
       }) {
    EXPECT_EQ(halcyAdaptiveGlassTier(c.fixed, c.device, c.effective, c.available), c.expected)
        << c.name;
  }
  // The choice is still open while either input is: the device class is unknown or the second
  // argument is false. With both settled it is final, even if the outcome is flat.
  EXPECT_TRUE(halcyGlassResolving(D::unknown, true));
  EXPECT_TRUE(halcyGlassResolving(D::capable, false));
  EXPECT_FALSE(halcyGlassResolving(D::gles, true));
}

TEST(GlassTier, DeviceProbe) {
  HalcyGlassPlatform platform;
  // Has to run before shaderBackend is set: a platform without that callback is classed as skia.
  EXPECT_EQ(halcyProbeGlassDeviceClass(platform, true), HalcyGlassDeviceClass::skia);
  platform.shaderBackend = [] { return true; };
  EXPECT_EQ(halcyProbeGlassDeviceClass(platform, false), HalcyGlassDeviceClass::unknown);
  platform.mipmappedFramebuffers = [] { return true; };
  EXPECT_EQ(halcyProbeGlassDeviceClass(platform, true), HalcyGlassDeviceClass::capable);
  platform.mipmappedFramebuffers = [] { return false; };
  EXPECT_EQ(halcyProbeGlassDeviceClass(platform, true), HalcyGlassDeviceClass::gles);
  // A throwing query is caught and gives unknown rather than gles, so a passing failure is not
  // taken for a property of the device.
  platform.mipmappedFramebuffers = []() -> bool { throw std::runtime_error("lost context"); };
  EXPECT_EQ(halcyProbeGlassDeviceClass(platform, true), HalcyGlassDeviceClass::unknown);
}

TEST(LiquidCapability, ProbeRunsOnceAndFailureKeepsItFalse) {
  ManualCapability manual;
  int notified = 0, finished = 0;
  manual.capability.addListener([&notified] { ++notified; });
  manual.capability.precache([&finished] { ++finished; });
  // A second call while the probe is running joins it: its callback waits for the same answer and
  // no further probe starts.
  manual.capability.precache([&finished] { ++finished; });
  EXPECT_EQ(manual.probes, 1);
  EXPECT_EQ(finished, 0);
  manual.done(QStringLiteral("no bundle"));
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(manual.capability.value());
  EXPECT_EQ(manual.capability.failureReason(), QStringLiteral("no bundle"));
  // Listeners hear about changes of the value, and a failed probe leaves it false. Code that waits
  // for the end of loading has to use the precache callback.
  EXPECT_EQ(notified, 0);
  manual.capability.precache([&finished] { ++finished; });
  // Once there is an answer, the callback runs inside precache itself, and a failure is not tried
  // again.
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(manual.probes, 1);
}

TEST(LiquidCapability, ProcessProbeAsksTheInstalledLiquidProbe) {
  // shader backend, installed probe's answer (none: no probe installed) -> available
  struct Case {
    bool shaders;
    // The outer optional says whether a probe is installed and the inner one is its answer, where
    // empty means success. So nullopt is no probe at all, while an empty optional of QString is a
    // probe that succeeds.
    std::optional<std::optional<QString>> installed;
    bool available;
  };
  const Case cases[] = {
      {false, std::nullopt, false},
      {true, std::nullopt, false},
      {false, std::optional<QString>(), false},  // the probe is not asked without shaders
      {true, std::optional<QString>(QStringLiteral("no programs")), false},
      {true, std::optional<QString>(), true},
  };
  for (const Case& c : cases) {
    HalcyGlassPlatform platform;
    // Refers to c by reference, which holds because the platform and the capability both end
    // within this turn of the loop.
    platform.shaderBackend = [&c] { return c.shaders; };
    int asked = 0;
    if (c.installed) {
      platform.liquidProbe = [&c, &asked](auto done) {
        ++asked;
        done(*c.installed);
      };
    }
    LiquidCapability capability(halcyLiquidCapabilityProbe(platform));
    capability.precache();
    // The installed probe answers at once, so the capability is settled when precache returns and
    // no event loop is needed.
    EXPECT_TRUE(capability.isResolved());
    EXPECT_EQ(capability.value(), c.available);
    EXPECT_EQ(capability.failureReason().has_value(), !c.available);
    // The comparison binds before the conditional, so one call is expected if a probe is installed
    // and shaders exist, and none otherwise.
    EXPECT_EQ(asked, c.installed && c.shaders ? 1 : 0);
  }
  // The unit suite installs no probe: the process-wide capability stays flat.
  EXPECT_FALSE(halcyLiquidGlassAvailable());
  EXPECT_EQ(GlassBuiltInPainter::bestTier(), HalcyGlassTier::flat);
}

namespace {

// The info lines logged while it lives.
struct InfoLog {
  // Static because a Qt message handler is a plain function and can't carry a pointer to this
  // object. Two logs alive at once would therefore share their lines.
  static inline QStringList lines;
  QtMessageHandler previous;
  InfoLog() {
    lines.clear();
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          // While the log is installed, other message types are dropped rather than passed on to
          // the previous handler.
          if (type == QtInfoMsg) lines << text;
        });
  }
  ~InfoLog() { qInstallMessageHandler(previous); }
};

// Work that finishes (or fails) after a delay.
HalcyGlassWork workAfter(int ms, std::optional<QString> failure = std::nullopt) {
  // The callback is copied into the timer, since it has to outlive this call. The timer fires from
  // the event loop, so tests have to keep that running with runFor or runUntil.
  return [ms, failure](std::function<void(std::optional<QString>)> finished) {
    QTimer::singleShot(ms, [finished, failure] { finished(failure); });
  };
}

}  // namespace

TEST(GlassBudget, DoneWithTheWorkOrAtTheBudgetWhicheverComesFirst) {
  using halcy::testing::runFor;
  using halcy::testing::runUntil;
  InfoLog log;
  // Quick work: done with it, once, and nothing reported.
  int quick = 0;
  halcyWithinBudget(
      workAfter(20), [&] { ++quick; }, 400);
  ASSERT_TRUE(runUntil([&] { return quick == 1; }, 300));
  // Waits beyond the budget of 400 ms, to show that the budget timer does not call done a second
  // time.
  runFor(450);
  EXPECT_EQ(quick, 1);

  // Work that never answers: done once the budget is spent.
  int stuck = 0;
  // The work throws its callback away, so the budget is the one thing that can end the wait.
  halcyWithinBudget([](auto) {}, [&] { ++stuck; }, 100);
  // Done is not called from inside halcyWithinBudget, even when the work does nothing.
  EXPECT_EQ(stuck, 0);
  ASSERT_TRUE(runUntil([&] { return stuck == 1; }, 2000));

  // Work that fails after the budget: done at the budget, the failure still reported once.
  int late = 0;
  halcyWithinBudget(
      workAfter(250, QStringLiteral("pipeline gone")), [&] { ++late; }, 50);
  ASSERT_TRUE(runUntil([&] { return late == 1; }, 2000));
  // The failure comes at 250 ms and this point is reached soon after 50 ms, so nothing has been
  // logged yet.
  EXPECT_TRUE(log.lines.isEmpty());
  ASSERT_TRUE(runUntil([&] { return !InfoLog::lines.isEmpty(); }, 2000));
  // The late answer is reported but does not call done again; the caller has already moved on.
  EXPECT_EQ(late, 1);
  EXPECT_EQ(InfoLog::lines,
            QStringList{QStringLiteral("pipeline gone (while warming the glass pipelines)")});
}

TEST(GlassBudget, TheOneSecondBudgetEndsNoEarlierThanOneSecond) {
  // On the real clock: a coarse timer ends a one-second wait anywhere from 950 ms, by where it
  // starts on the system's timer grid; six waits started 20 ms apart cover those starts.
  struct Wait {
    QElapsedTimer since;
    std::optional<qint64> doneAt;
  };
  // The callbacks below hold references to these elements, so they must not move; an array has a
  // fixed place for each.
  std::array<Wait, 6> waits;
  for (Wait& wait : waits) {
    wait.since.start();
    // Leaves the budget out and so uses the default of one second. The clock is started first, so
    // the measured time can't come out shorter than the real wait.
    halcyWithinBudget([](auto) {}, [&wait] { wait.doneAt = wait.since.elapsed(); });
    halcy::testing::runFor(20);
  }
  ASSERT_TRUE(halcy::testing::runUntil(
      [&] {
        // Tests whether a time is present, not its value. The check after the loop can then read
        // each optional without looking again.
        return std::all_of(waits.begin(), waits.end(), [](const Wait& w) { return w.doneAt; });
      },
      5000));
  for (const Wait& wait : waits) EXPECT_GE(*wait.doneAt, 1000);
}

TEST(GlassTier, QueriesOnAnAbsentOrFlatPainter) {
  // With no painter the answers are the plain ones: no glow, no shaded outlines and content kept
  // live. A liquid painter that can't draw liquid has to give the same answers, as the second half
  // checks.
  EXPECT_FALSE(halcyGlassLightsGlow(nullptr));
  EXPECT_FALSE(halcyGlassShadesOutlines(nullptr));
  EXPECT_TRUE(halcyGlassKeepsContentLive(nullptr));
  GlassBuiltInPainter painter;  // liquid, but not available in this build
  EXPECT_FALSE(halcyGlassLightsGlow(&painter));
  EXPECT_FALSE(halcyGlassShadesOutlines(&painter));
  EXPECT_TRUE(halcyGlassKeepsContentLive(&painter));
}
