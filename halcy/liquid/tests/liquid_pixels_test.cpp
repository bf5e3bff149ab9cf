// Liquid glass drawn for real (OpenGL on llvmpipe under Xvfb): structural pixel checks against
// a grab of the same scene without glass, and the final-pass programs on their own.

#include "halcy/liquid/glass_final_pass.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid/tests/glass_scene.h"
#include "halcy/liquid/tests/recording_renderer.h"

#include <QImage>
#include <QSGGeometryNode>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Halcy_LiquidPlugin)

using namespace halcy;
using halcy::testing::GlassScene;
using halcy::testing::RecordingRenderer;
using halcy::testing::TestRendererFactory;
using halcy::testing::runUntil;

namespace {

// Black stripes 4 px wide every 8 px on white, under a plane whose layer holds one shape.
constexpr const char* kStripes = R"(
GlassPlane {
  width: 400; height: 300
  backdrop: stripes
  Rectangle {
    id: stripes
    anchors.fill: parent
    color: "white"
    Repeater {
      model: 50
      Rectangle { x: index * 8; width: 4; height: 300; color: "black" }
    }
  }
  LiquidGlassLayer {
    objectName: "layer"
    anchors.fill: parent
    LiquidGlass { objectName: "shape"; x: 100; y: 80; width: 200; height: 120 }
  }
}
)";

constexpr int kTolerance = 3;
const QRect kShape(100, 80, 200, 120);

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// Warnings of the scene graph and of shaders fail the checks.
struct WarningTrap {
  static inline QStringList warnings;
  QtMessageHandler previous;
  WarningTrap() {
    warnings.clear();
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg || type == QtCriticalMsg) warnings << text;
    });
  }
  ~WarningTrap() { qInstallMessageHandler(previous); }
};

// Clear glass: no tint, no frost, no shrink, no light, so that only refraction changes pixels.
LiquidGlassSettings plainGlass() {
  LiquidGlassSettings settings;
  settings.refractionHeight = 20;
  settings.refractionAmount = 30;
  return settings;
}

LiquidGlassShapeFrame plainFrame(double visibility = 1) {
  LiquidGlassShapeFrame frame;
  frame.shape = LiquidShape::roundedRectangle(16);
  frame.appearance.visibility = visibility;
  return frame;
}

struct StripedScene {
  TestRendererFactory factory;
  std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
  std::unique_ptr<GlassScene> scene;
  LiquidGlassLayer* layer = nullptr;
  LiquidGlass* shape = nullptr;

  StripedScene() {
    factory.cached = renderer;
    scene = std::make_unique<GlassScene>(kStripes);
    layer = scene->find<LiquidGlassLayer>("layer");
    shape = scene->find<LiquidGlass>("shape");
    layer->setSettings(plainGlass());
  }
  // A grab once the layer drew the frame it was given.
  QImage grabDrawn() {
    EXPECT_TRUE(runUntil([this] {
      const auto frame = layer->renderedFrame().frame;
      return frame && frame->state == GlassFrameState::active;
    }));
    return scene->window->grabWindow();
  }
  QImage grabWithout() {
    layer->setVisible(false);
    scene->renderFrames(1);
    QImage image = scene->window->grabWindow();
    layer->setVisible(true);
    return image;
  }
};

}  // namespace

TEST(LiquidGlassPixels, RefractionBendsTheRimAndLeavesTheRestAlone) {
  WarningTrap trap;
  StripedScene s;
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  const QImage without = s.grabWithout();
  s.shape->setFrame(plainFrame());
  const QImage with = s.grabDrawn();
  ASSERT_EQ(with.size(), without.size());
  const double dpr = with.devicePixelRatio();

  // Beyond the glass (and its antialiased edge) nothing changed.
  int outsideDiffers = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const QPointF p(x / dpr, y / dpr);
      if (kShape.adjusted(-3, -3, 3, 3).contains(p.toPoint())) continue;
      if (channelDifference(with.pixel(x, y), without.pixel(x, y)) > kTolerance) ++outsideDiffers;
    }
  }
  EXPECT_EQ(outsideDiffers, 0);

  // Across the middle row: the band along the left and right edges shows shifted stripes, the
  // centre (deeper than the band) shows the backdrop as it is.
  const int row = static_cast<int>((kShape.center().y()) * dpr);
  int rimDiffers = 0;
  int centreDiffers = 0;
  for (int x = static_cast<int>((kShape.left() + 2) * dpr); x < (kShape.left() + 18) * dpr; ++x) {
    if (channelDifference(with.pixel(x, row), without.pixel(x, row)) > 40) ++rimDiffers;
  }
  for (int x = static_cast<int>((kShape.left() + 30) * dpr); x < (kShape.right() - 30) * dpr; ++x) {
    if (channelDifference(with.pixel(x, row), without.pixel(x, row)) > kTolerance) ++centreDiffers;
  }
  EXPECT_GE(rimDiffers, 3);
  EXPECT_EQ(centreDiffers, 0);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, InvisibleGlassShowsTheBackdrop) {
  WarningTrap trap;
  StripedScene s;
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  const QImage without = s.grabWithout();
  // Fading out: visible glass first, then visibility 0 over the same shape.
  s.shape->setFrame(plainFrame());
  s.grabDrawn();
  s.shape->setFrame(plainFrame(0));
  ASSERT_TRUE(runUntil([&] {
    const auto frame = s.layer->renderedFrame().frame;
    return frame && frame->state != GlassFrameState::active;
  }));
  s.scene->renderFrames(1);
  const QImage with = s.scene->window->grabWindow();
  int differs = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (channelDifference(with.pixel(x, y), without.pixel(x, y)) > kTolerance) ++differs;
    }
  }
  EXPECT_EQ(differs, 0);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}
