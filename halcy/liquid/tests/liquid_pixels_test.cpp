// Liquid glass drawn for real (OpenGL on llvmpipe under Xvfb): structural pixel checks against
// a grab of the same scene without glass, and the final-pass programs on their own.

#include "halcy/liquid/glass_content_source.h"
#include "halcy/liquid/glass_final_pass.h"
#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/glass_pass_node.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid/liquid_probe.h"
#include "halcy/liquid/tests/glass_scene.h"

#include <QtQuick/private/qquickwindow_p.h>
#include <QtQuick/private/qsgrenderer_p.h>
#include <QImage>
#include <QSGGeometryNode>
#include <QSGSimpleTextureNode>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(Halcy_LiquidPlugin)

using namespace halcy;
using halcy::testing::GlassScene;
using halcy::testing::kPatienceMs;
using halcy::testing::runUntil;

namespace {

// Black stripes 4 px wide every 8 px on white, under a plane whose layer holds one shape.
constexpr const char* kStripes = R"(
GlassPlane {
  width: 400; height: 300
  backdrop: stripes
  Rectangle {
    id: stripes
    objectName: "stripes"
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
const QRectF kShape(100, 80, 200, 120);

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
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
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

// Drawn by the real matte renderer whenever the layer rests or is told to skip analytic frames.
struct StripedScene {
  std::unique_ptr<GlassScene> scene;
  LiquidGlassLayer* layer = nullptr;
  LiquidGlass* shape = nullptr;

  explicit StripedScene(const char* qml = kStripes) {
    scene = std::make_unique<GlassScene>(qml);
    layer = scene->find<LiquidGlassLayer>("layer");
    shape = scene->find<LiquidGlass>("shape");
    layer->setSettings(plainGlass());
  }
  // A grab once the layer drew the frame it was given.
  QImage grabDrawn() {
    EXPECT_TRUE(runUntil(
        [this] {
          const auto frame = layer->renderedFrame().frame;
          return frame && frame->state == GlassFrameState::active;
        },
        kPatienceMs));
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

// Layers over the stripes of kStripes, in one plane that reads the stripes.
QByteArray stripedLayers(const char* layers) {
  return QByteArray(R"(
    GlassPlane {
      width: 400; height: 300
      backdrop: stripes
      Rectangle { id: stripes; anchors.fill: parent; color: "white"
        Repeater { model: 50; Rectangle { x: index * 8; width: 4; height: 300; color: "black" } } }
)") + layers +
         "\n}";
}

// Whether every layer drew an active frame (from a matte, when asked).
bool drewGlass(std::initializer_list<LiquidGlassLayer*> layers, bool matte = false) {
  for (auto* layer : layers) {
    const auto frame = layer->renderedFrame().frame;
    if (!frame || frame->state != GlassFrameState::active || (matte && frame->analytic))
      return false;
  }
  return true;
}

// A quad drawn by one final-pass material, over a transparent 1 x 1 backdrop, matte and material.
class ProgramQuad : public QQuickItem {
 public:
  using Make = std::function<GlassFinalMaterial*()>;
  ProgramQuad(QQuickItem* parent, Make make, std::array<float, GlassUniformMirror::kFloats> floats)
      : QQuickItem(parent), _make(std::move(make)), _floats(floats) {
    setFlag(ItemHasContents);
  }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    if (old) return old;
    QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    auto* node = new Node(window()->createTextureFromImage(clear));
    QSGGeometry::updateRectGeometry(node->geometry(), QRectF(0, 0, width(), height()));
    GlassFinalMaterial* material = _make();
    material->inputs.floats = _floats;
    material->inputs.dpr = static_cast<float>(window()->effectiveDevicePixelRatio());
    material->inputs.backdrop = material->inputs.matte = material->inputs.material = node->blank;
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
  }

 private:
  struct Node : QSGGeometryNode {
    explicit Node(QSGTexture* texture)
        : quad(QSGGeometry::defaultAttributes_Point2D(), 4), blank(texture) {
      setGeometry(&quad);
    }
    ~Node() override { delete blank; }
    QSGGeometry quad;
    QSGTexture* blank;
  };
  Make _make;
  std::array<float, GlassUniformMirror::kFloats> _floats;
};

// A window of program quads in a row, 20 x 20 each.
struct ProgramRow {
  QQuickWindow window;
  std::vector<ProgramQuad*> quads;
  explicit ProgramRow(
      const std::vector<
          std::pair<ProgramQuad::Make, std::array<float, GlassUniformMirror::kFloats>>>& programs) {
    window.resize(static_cast<int>(programs.size()) * 20, 20);
    window.setColor(Qt::white);
    for (const auto& [make, floats] : programs) {
      auto* quad = new ProgramQuad(window.contentItem(), make, floats);
      quad->setSize(QSizeF(20, 20));
      quad->setX(20.0 * static_cast<double>(quads.size()));
      quads.push_back(quad);
    }
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }, kPatienceMs));
  }
  bool gpu() const {
    return QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
  }
  QRgb centreOf(const QImage& image, int index) const {
    const double dpr = image.devicePixelRatio();
    return image.pixel(static_cast<int>((20 * index + 10) * dpr), static_cast<int>(10 * dpr));
  }
};

}  // namespace

TEST(LiquidGlassPixels, EchoedUniformsSitAtTheirIndices) {
  WarningTrap trap;
  // Each float holds its own index as a colour value, so that an echo names where it read.
  std::array<float, GlassUniformMirror::kFloats> floats{};
  for (int i = 0; i < GlassUniformMirror::kFloats; ++i)
    floats[static_cast<std::size_t>(i)] = float(i % 251) / 255.0F;
  const std::vector<int> starts = {2,  6,   34,  44,  47,  55,  63,  69, 81,
                                   89, 185, 281, 377, 409, 418, 450, 463};
  std::vector<std::pair<ProgramQuad::Make, std::array<float, GlassUniformMirror::kFloats>>>
      programs;
  for (int start : starts)
    programs.push_back({[start] { return GlassFinalMaterial::echo(start); }, floats});
  ProgramRow row(programs);
  if (!row.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  const QImage image = row.window.grabWindow();
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int start = starts[i];
    const QRgb pixel = row.centreOf(image, static_cast<int>(i));
    EXPECT_NEAR(qRed(pixel), start % 251, 1) << "index " << start;
    EXPECT_NEAR(qGreen(pixel), (start + 1) % 251, 1) << "index " << start;
    EXPECT_NEAR(qBlue(pixel), (start + 2) % 251, 1) << "index " << start;
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, RunsOnTheGraphicsApiTheSuiteAsksFor) {
  // A smoke run that fell back to another backend would prove nothing.
  GlassScene scene("Item {}");
  const bool vulkan = qEnvironmentVariable("LYRETTE_RHI_BACKEND") == u"vulkan";
  EXPECT_EQ(scene.window->rendererInterface()->graphicsApi(),
            vulkan ? QSGRendererInterface::Vulkan : QSGRendererInterface::OpenGL);
}

TEST(LiquidGlassPixels, EveryProgramRendersWithoutWarnings) {
  WarningTrap trap;
  // One rounded rectangle of 12 x 12 device px at the quad's centre, opaque black tint.
  std::vector<std::pair<ProgramQuad::Make, std::array<float, GlassUniformMirror::kFloats>>>
      programs;
  for (LiquidShaderVariant variant : allLiquidShaderVariants()) {
    GlassUniformMirror mirror;
    LiquidGlassSettings settings;
    LiquidGlassAppearance appearance;
    appearance.tint = Qt::black;
    mirror.writeCommon({.settings = settings, .appearance = appearance, .dpr = 1});
    GlassShapePack pack;
    GlassGeometryEncoder::writeAnalyticScalars(pack, settings, 1);
    pack.count = 1;
    pack.shapeRows = {3, 12, 12, 3, 1, 0, 0, 1, 10, 10, 1, -1};
    pack.rseRows.assign(12, 0);
    pack.bounds = {4, 4, 16, 16};
    pack.basisRatios = {0.7};
    pack.tints = {0, 0, 0, 1};
    mirror.writeAnalytic(pack, liquidShaderFlags(variant).usesTint);
    mirror.writeMapping({}, std::nullopt, 1);
    programs.push_back({[variant] { return new GlassFinalMaterial(variant); }, mirror.values()});
  }
  ProgramRow row(programs);
  if (!row.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  if (row.window.effectiveDevicePixelRatio() != 1)
    GTEST_SKIP() << "the rows are written for 1 device px per px";
  const QImage image = row.window.grabWindow();
  for (std::size_t i = 0; i < allLiquidShaderVariants().size(); ++i) {
    const LiquidShaderVariant variant = allLiquidShaderVariants()[i];
    const QRgb centre = row.centreOf(image, static_cast<int>(i));
    // The analytic programs draw the shape; the others find no coverage in a blank matte.
    if (liquidShaderFlags(variant).isAnalytic) {
      EXPECT_LT(qRed(centre), 40) << toString(variant).toStdString();
    } else {
      EXPECT_EQ(qRed(centre), 255) << toString(variant).toStdString();
    }
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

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
      if (kShape.adjusted(-3, -3, 3, 3).contains(p)) continue;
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
  ASSERT_TRUE(runUntil(
      [&] {
        const auto frame = s.layer->renderedFrame().frame;
        return frame && frame->state != GlassFrameState::active;
      },
      kPatienceMs));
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

TEST(LiquidGlassPixels, FrostSoftensTheStripesInside) {
  WarningTrap trap;
  // Small frost blurs in the program; wide frost, or frost with dispersion, through the blur
  // chain in front of it.
  struct Case {
    double frost;
    double dispersion;
  };
  for (const Case c : {Case{3, 0}, Case{12, 0}, Case{3, 0.2}}) {
    StripedScene s;
    if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
    const QImage without = s.grabWithout();
    LiquidGlassSettings frosted = plainGlass();
    frosted.frost = c.frost;
    frosted.dispersion = c.dispersion;
    s.layer->setSettings(frosted);
    s.shape->setFrame(plainFrame());
    const QImage with = s.grabDrawn();
    const GlassFrost split = GlassFrost::of(false, with.devicePixelRatio(), c.dispersion, c.frost);
    EXPECT_EQ(split.filterSigma > 0, c.frost > 8 || c.dispersion > 0);
    // The variance of the centre row's inner part, where refraction leaves the stripes alone.
    auto variance = [&](const QImage& image) {
      const double dpr = image.devicePixelRatio();
      const int y = static_cast<int>(kShape.center().y() * dpr);
      std::vector<double> values;
      for (int x = static_cast<int>((kShape.left() + 30) * dpr); x < (kShape.right() - 30) * dpr;
           ++x) {
        values.push_back(qGray(image.pixel(x, y)));
      }
      double mean = 0;
      for (double v : values) mean += v / static_cast<double>(values.size());
      double sum = 0;
      for (double v : values) sum += (v - mean) * (v - mean);
      return sum / static_cast<double>(values.size());
    };
    EXPECT_LT(variance(with), variance(without) * 0.5)
        << "frost " << c.frost << " dispersion " << c.dispersion;
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, DispersionSamplesRedAndBlueApartFromGreen) {
  WarningTrap trap;
  // Over black and white stripes glass without dispersion stays grey. With it, red and blue are
  // read at points of their own along the rim while green keeps the point all three share
  // without it; the centre, where nothing bends, stays grey. Without frost and with the tiny one,
  // on each path (both pictures on one: a layer coming to rest swaps analytic rows for a matte).
  using Path = LiquidGlassLayer::EncodingPath;
  struct Case {
    Path path;
    double frost;
  };
  for (const Case c : {Case{Path::analytic, 0}, Case{Path::analytic, 0.5}, Case{Path::matte, 0},
                       Case{Path::matte, 0.5}}) {
    const Path path = c.path;
    const double frost = c.frost;
    auto drawn = [frost, path](double dispersion) {
      StripedScene s;
      s.layer->setEncodingPath(path);
      LiquidGlassSettings settings = plainGlass();
      settings.frost = frost;
      settings.dispersion = dispersion;
      s.layer->setSettings(settings);
      s.shape->setFrame(plainFrame());
      return s.scene->gpu() ? s.grabDrawn() : QImage();
    };
    const QImage plain = drawn(0);
    if (plain.isNull()) GTEST_SKIP() << "needs a GPU scene graph";
    const QImage dispersed = drawn(0.5);
    ASSERT_EQ(plain.size(), dispersed.size());
    const double dpr = plain.devicePixelRatio();
    EXPECT_EQ(GlassFrost::of(false, dpr, 0.5, frost).tiny, frost > 0);
    const int y = static_cast<int>(kShape.center().y() * dpr);
    auto split = [](QRgb c) { return std::abs(qRed(c) - qBlue(c)); };
    int plainSplit = 0;
    int greenDiffers = 0;
    for (int x = static_cast<int>(kShape.left() * dpr); x < kShape.right() * dpr; ++x) {
      if (split(plain.pixel(x, y)) > kTolerance) ++plainSplit;
      if (std::abs(qGreen(plain.pixel(x, y)) - qGreen(dispersed.pixel(x, y))) > kTolerance)
        ++greenDiffers;
    }
    int rimSplit = 0;
    for (int x = static_cast<int>((kShape.left() + 2) * dpr); x < (kShape.left() + 18) * dpr; ++x) {
      if (split(dispersed.pixel(x, y)) > 40) ++rimSplit;
    }
    int centreSplit = 0;
    for (int x = static_cast<int>((kShape.left() + 30) * dpr); x < (kShape.right() - 30) * dpr;
         ++x) {
      if (split(dispersed.pixel(x, y)) > kTolerance) ++centreSplit;
    }
    const std::string which = std::string(path == Path::matte ? "matte" : "analytic") + ", frost " +
                              std::to_string(frost);
    EXPECT_EQ(plainSplit, 0) << which;
    EXPECT_EQ(greenDiffers, 0) << which;
    EXPECT_GE(rimSplit, 3) << which;
    EXPECT_EQ(centreSplit, 0) << which;
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, MovedGlassDrawsTheSamePictureAtItsNewPlace) {
  WarningTrap trap;
  // Each path on its own: a layer coming to rest would otherwise swap analytic rows for a matte
  // between the two grabs, and the two differ by a level here and there along the rim.
  for (const auto path :
       {LiquidGlassLayer::EncodingPath::analytic, LiquidGlassLayer::EncodingPath::matte}) {
    StripedScene s;
    if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
    s.layer->setEncodingPath(path);
    s.shape->setFrame(plainFrame());
    const QImage before = s.grabDrawn();
    // Five stripe periods to the right: the same backdrop under the glass, so the same picture.
    constexpr int kShift = 40;
    s.shape->setX(s.shape->x() + kShift);
    // Moved by a compositor translation or encoded again: either way drawn at the new place.
    ASSERT_TRUE(runUntil(
        [&] {
          const GlassRenderedFrame& drawn = s.layer->renderedFrame();
          return drawn.frame &&
                 std::abs((drawn.frame->glassBounds.center() + drawn.compositorTranslation).x() -
                          (kShape.center().x() + kShift)) < 0.5;
        },
        kPatienceMs));
    const QImage after = s.scene->window->grabWindow();
    const double dpr = after.devicePixelRatio();
    int differs = 0;
    for (int y = static_cast<int>(kShape.top() * dpr); y < kShape.bottom() * dpr; ++y) {
      for (int x = static_cast<int>(kShape.left() * dpr); x < kShape.right() * dpr; ++x) {
        const int moved = x + static_cast<int>(kShift * dpr);
        if (channelDifference(before.pixel(x, y), after.pixel(moved, y)) > kTolerance) ++differs;
      }
    }
    EXPECT_EQ(differs, 0) << (path == LiquidGlassLayer::EncodingPath::matte ? "matte" : "analytic");
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

// Pixels of two grabs that differ by more than a level.
int reuseDifference(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      count += channelDifference(a.pixel(x, y), b.pixel(x, y)) > 1;
  }
  return count;
}

// Mesa's software rasteriser compiles a program anew for each pattern of power-of-two sides among
// the textures a draw samples (and a menu's first frames would wait for it): the glass's captures,
// blurs, mattes and drawn glass never have such a side, whatever the glass's size, drawn directly
// or shown again.
TEST(LiquidGlassPixels, NoTextureOfTheGlassHasASideAPowerOfTwo) {
  WarningTrap trap;
  struct Case {
    QRectF shape;
    double frost;
  };
  const Case cases[] = {{kShape, 0},
                        {kShape, 12},
                        {QRectF(40, 40, 88, 24), 12},
                        {QRectF(20, 20, 360, 232), 0},
                        {QRectF(150, 100, 40, 40), 12}};
  for (const bool reuse : {false, true}) {
    for (const Case& c : cases) {
      StripedScene s;
      if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
      LiquidGlassLayer::reuseDrawnGlass = reuse;
      s.layer->setEncodingPath(LiquidGlassLayer::EncodingPath::matte);
      LiquidGlassSettings settings = plainGlass();
      settings.frost = c.frost;
      s.layer->setSettings(settings);
      s.shape->setPosition(c.shape.topLeft());
      s.shape->setSize(c.shape.size());
      s.shape->setFrame(plainFrame());
      // Read on the render thread, where the nodes live, after each frame.
      std::mutex mutex;
      std::vector<QSize> sides;
      std::function<void(QSGNode*)> collect = [&](QSGNode* node) {
        const auto note = [&](const QSGTexture* texture) {
          // The blank stand-in of an input a variant does not read.
          if (texture && texture->textureSize() != QSize(1, 1))
            sides.push_back(texture->textureSize());
        };
        if (auto* geometry = dynamic_cast<QSGGeometryNode*>(node)) {
          if (auto* pass = dynamic_cast<GlassFinalMaterial*>(geometry->material())) {
            for (const QSGTexture* texture :
                 {pass->inputs.backdrop, pass->inputs.matte, pass->inputs.material})
              note(texture);
          }
          if (auto* shown = dynamic_cast<QSGSimpleTextureNode*>(node);
              shown && dynamic_cast<GlassPassNode*>(node->parent()))
            note(shown->texture());
        }
        for (QSGNode* child = node->firstChild(); child; child = child->nextSibling())
          collect(child);
      };
      QQuickWindow* window = s.scene->window.get();
      const QMetaObject::Connection watch = QObject::connect(
          window, &QQuickWindow::afterRendering, window,
          [&, window] {
            const std::lock_guard lock(mutex);
            if (QSGRenderer* renderer = QQuickWindowPrivate::get(window)->renderer)
              collect(renderer->rootNode());
          },
          Qt::DirectConnection);
      ASSERT_TRUE(runUntil([&] { return drewGlass({s.layer}, true); }, kPatienceMs));
      EXPECT_TRUE(s.scene->renderFrames(3));
      QObject::disconnect(watch);
      LiquidGlassLayer::reuseDrawnGlass = true;
      const std::lock_guard lock(mutex);
      EXPECT_FALSE(sides.empty());
      const auto power = [](int side) { return side > 1 && (side & (side - 1)) == 0; };
      for (const QSize side : sides) {
        EXPECT_FALSE(power(side.width()) || power(side.height()))
            << side.width() << " x " << side.height() << " for glass " << c.shape.width() << " x "
            << c.shape.height() << ", frost " << c.frost << (reuse ? ", shown again" : "");
      }
    }
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

// The glass drawn once and shown again while nothing it reads changed is the picture a direct
// draw makes, and any change shows in the very next frame.
TEST(LiquidGlassPixels, ReusedGlassIsTheDirectDrawAndFollowsEveryChange) {
  WarningTrap trap;
  StripedScene s;
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  s.layer->setEncodingPath(LiquidGlassLayer::EncodingPath::analytic);
  const auto direct = [&] {
    LiquidGlassLayer::reuseDrawnGlass = false;
    s.layer->update();
    EXPECT_TRUE(s.scene->renderFrames(2));
    QImage image = s.scene->window->grabWindow();
    LiquidGlassLayer::reuseDrawnGlass = true;
    s.layer->update();
    EXPECT_TRUE(s.scene->renderFrames(2));
    return image;
  };
  s.shape->setFrame(plainFrame());
  s.grabDrawn();
  ASSERT_TRUE(s.scene->renderFrames(2));
  const int drawn = LiquidGlassLayer::glassPassDraws;
  ASSERT_TRUE(s.scene->renderFrames(3));
  // Frames with nothing new draw the glass no more.
  EXPECT_EQ(LiquidGlassLayer::glassPassDraws, drawn);
  // A few rim pixels, where a shape's edge falls on a pixel centre, may round either way.
  constexpr int kRimPixels = 4;
  EXPECT_LE(reuseDifference(s.scene->window->grabWindow(), direct()), kRimPixels);

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"backdrop",
       [&] { s.scene->find<QQuickItem>("stripes")->setProperty("color", QColor(Qt::yellow)); }},
      {"uniform",
       [&] {
         LiquidGlassSettings settings = plainGlass();
         settings.refractionAmount = 60;
         s.layer->setSettings(settings);
       }},
      {"position", [&] { s.shape->setX(s.shape->x() + 24); }},
  };
  for (const auto& [name, change] : changes) {
    const int before = LiquidGlassLayer::glassPassDraws;
    change();
    // The capture of a changed backdrop follows a frame later, as on a direct draw.
    ASSERT_TRUE(s.scene->renderFrames(2));
    EXPECT_GT(LiquidGlassLayer::glassPassDraws, before) << name;
    const QImage next = s.scene->window->grabWindow();
    EXPECT_LE(reuseDifference(next, direct()), kRimPixels) << name;
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, LayersOfOnePlaneShareOneCapture) {
  WarningTrap trap;
  const int before = LiquidGlassLayer::liveBackdropCaptures.load();
  {
    GlassScene scene(stripedLayers(R"(
        LiquidGlassLayer { objectName: "top"; x: 0; y: 0; width: 400; height: 150
          LiquidGlass { objectName: "a"; x: 100; y: 40; width: 200; height: 80 } }
        LiquidGlassLayer { objectName: "bottom"; x: 0; y: 150; width: 400; height: 150
          LiquidGlass { objectName: "b"; x: 100; y: 40; width: 200; height: 80 } })"));
    if (!scene.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
    auto* top = scene.find<LiquidGlassLayer>("top");
    auto* bottom = scene.find<LiquidGlassLayer>("bottom");
    for (auto* layer : {top, bottom}) layer->setSettings(plainGlass());
    const QImage without = scene.window->grabWindow();
    scene.find<LiquidGlass>("a")->setFrame(plainFrame());
    scene.find<LiquidGlass>("b")->setFrame(plainFrame());
    ASSERT_TRUE(runUntil([&] { return drewGlass({top, bottom}); }, kPatienceMs));
    const QImage with = scene.window->grabWindow();
    EXPECT_EQ(LiquidGlassLayer::liveBackdropCaptures.load(), before + 1);
    // Both bend the stripes along their left edge.
    const double dpr = with.devicePixelRatio();
    for (int centreY : {80, 230}) {
      int rim = 0;
      for (int x = static_cast<int>(102 * dpr); x < 118 * dpr; ++x) {
        const int y = static_cast<int>(centreY * dpr);
        if (channelDifference(with.pixel(x, y), without.pixel(x, y)) > 40) ++rim;
      }
      EXPECT_GE(rim, 3) << "row " << centreY;
    }
  }
  // The capture goes with its last reader.
  EXPECT_TRUE(runUntil([&] { return LiquidGlassLayer::liveBackdropCaptures.load() == before; },
                       kPatienceMs));
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

// Glass rebuilt as a new layer (a menu's outline turning from boxes to a field) takes the
// capture of the layer it replaces, though the new layer, reading alone, has a key of its own.
TEST(LiquidGlassPixels, GlassRebuiltInItsPlaceTakesOverTheCaptureOfTheGlassItReplaces) {
  WarningTrap trap;
  GlassScene scene(stripedLayers(R"(
      LiquidGlassLayer { objectName: "old"; anchors.fill: parent; read: LiquidGlassLayer.Own
        LiquidGlass { objectName: "shape"; x: 100; y: 80; width: 200; height: 120 } })"));
  if (!scene.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  auto* old = scene.find<LiquidGlassLayer>("old");
  old->setSettings(plainGlass());
  scene.find<LiquidGlass>("shape")->setFrame(plainFrame());
  ASSERT_TRUE(runUntil([&] { return drewGlass({old}); }, kPatienceMs));
  ASSERT_TRUE(scene.renderFrames(2));
  const QImage drawn = scene.window->grabWindow();
  const int renders = LiquidGlassLayer::backdropCaptureRenders;
  const int live = LiquidGlassLayer::liveBackdropCaptures;

  // Made while the old layer lives, so never at its address; the old one goes in the same turn.
  // Parented once made, so that each hears of its window.
  auto* next = new LiquidGlassLayer;
  next->setParent(old->parentItem());
  next->setRead(LiquidGlassLayer::Read::Own);
  next->setSize(old->size());
  next->setSettings(plainGlass());
  next->setParentItem(old->parentItem());
  auto* shape = new LiquidGlass;
  shape->setParent(next);
  shape->setParentItem(next);
  shape->setPosition(kShape.topLeft());
  shape->setSize(kShape.size());
  shape->setFrame(plainFrame());
  delete old;
  ASSERT_TRUE(runUntil([&] { return drewGlass({next}); }, kPatienceMs));
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_EQ(LiquidGlassLayer::backdropCaptureRenders, renders);
  EXPECT_EQ(LiquidGlassLayer::liveBackdropCaptures, live);
  // The same glass over the same page, from the capture taken over.
  EXPECT_EQ(reuseDifference(scene.window->grabWindow(), drawn), 0);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, AnalyticAndMatteFramesAgree) {
  WarningTrap trap;
  // Two shapes of different kinds, one of them turned: both paths draw from the same rows.
  const QByteArray qml = QByteArray(kStripes).replace(
      "LiquidGlass { objectName: \"shape\"",
      "LiquidGlass { objectName: \"oval\"; x: 40; y: 200; width: 80; height: 60; rotation: 20 }\n"
      "    LiquidGlass { objectName: \"shape\"");
  QImage without;
  auto draw = [&](bool analytic) -> std::optional<QImage> {
    StripedScene s(qml.constData());
    if (!s.scene->gpu()) return std::nullopt;
    if (without.isNull()) without = s.grabWithout();
    s.layer->setEncodingPath(analytic ? LiquidGlassLayer::EncodingPath::analytic
                                      : LiquidGlassLayer::EncodingPath::matte);
    LiquidGlassShapeFrame oval = plainFrame();
    oval.shape = LiquidShape::oval();
    s.scene->find<LiquidGlass>("oval")->setFrame(oval);
    s.shape->setFrame(plainFrame());
    auto drawnAs = [&] {
      const auto frame = s.layer->renderedFrame().frame;
      return frame && frame->state == GlassFrameState::active && frame->analytic == analytic &&
             frame->shapes.count == 2;
    };
    // A layer at rest encodes a matte again: keep the grab only while the frame is the one asked
    // for.
    for (int attempt = 0; attempt < 5; ++attempt) {
      EXPECT_TRUE(runUntil(drawnAs, kPatienceMs));
      QImage image = s.scene->window->grabWindow();
      if (drawnAs()) return image;
    }
    const auto frame = s.layer->renderedFrame().frame;
    ADD_FAILURE() << "no steady frame of the asked kind: " << (frame ? frame->analytic : -1) << " "
                  << (frame ? frame->shapes.count : -1) << " " << (frame ? int(frame->state) : -1);
    return QImage();
  };
  const std::optional<QImage> analytic = draw(true);
  if (!analytic) GTEST_SKIP() << "needs a GPU scene graph";
  const QImage matte = *draw(false);
  ASSERT_EQ(analytic->size(), matte.size());
  double sum = 0;
  int strong = 0;
  for (int y = 0; y < matte.height(); ++y) {
    for (int x = 0; x < matte.width(); ++x) {
      const int d = channelDifference(analytic->pixel(x, y), matte.pixel(x, y));
      sum += d;
      if (d > 128) ++strong;
    }
  }
  const int pixels = matte.width() * matte.height();
  // Both drew glass: the stripes bend along the rectangle's left rim.
  for (const QImage* image : {&*analytic, &matte}) {
    int rim = 0;
    const int y = static_cast<int>(kShape.center().y() * image->devicePixelRatio());
    for (int x = static_cast<int>((kShape.left() + 2) * image->devicePixelRatio());
         x < (kShape.left() + 18) * image->devicePixelRatio(); ++x) {
      if (channelDifference(image->pixel(x, y), without.pixel(x, y)) > 40) ++rim;
    }
    EXPECT_GE(rim, 3);
  }
  // The matte is sampled per pixel where the analytic pass evaluates exactly: a few rim pixels
  // may land a stripe apart, the picture as a whole may not.
  EXPECT_LT(sum / pixels, 1.0);
  EXPECT_LT(strong, pixels / 200);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

// The edge normal bends the vertical stripes: mirrored glass over mirrored stripes must draw a
// mirrored picture (a wrong sign in a quadrant, a swapped octant or a turned basis breaks it), and
// along a straight top edge the normal is vertical, so the stripes there stay as they are.
TEST(LiquidGlassPixels, TheEdgeNormalBendsMirroredShapesAlikeAndStraightEdgesNotSideways) {
  WarningTrap trap;
  struct Case {
    const char* name;
    LiquidShape shape;
    bool mirroredVertically;  // a pair's halves differ
    bool straightTop;
  };
  const Case cases[] = {
      {"rounded rectangle", LiquidShape::roundedRectangle(16), true, true},
      {"oval", LiquidShape::oval(), true, false},
      {"superellipse", LiquidShape::roundedSuperellipse(30, 30), true, true},
      {"two radii", LiquidShape::roundedSuperellipse(44, 12), false, true},
  };
  // Centred on a black stripe's middle (x 202), so that the stripes mirror about the shape.
  const QByteArray qml = QByteArray(kStripes).replace("x: 100; y: 80", "x: 102; y: 80");
  for (const auto path :
       {LiquidGlassLayer::EncodingPath::analytic, LiquidGlassLayer::EncodingPath::matte}) {
    const bool analytic = path == LiquidGlassLayer::EncodingPath::analytic;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (analytic ? ", analytic" : ", matte"));
      StripedScene s(qml.constData());
      if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
      const QImage without = s.grabWithout();
      s.layer->setEncodingPath(path);
      LiquidGlassShapeFrame frame = plainFrame();
      frame.shape = c.shape;
      s.shape->setFrame(frame);
      ASSERT_TRUE(runUntil(
          [&] {
            const auto drawn = s.layer->renderedFrame().frame;
            return drawn && drawn->state == GlassFrameState::active && drawn->analytic == analytic;
          },
          kPatienceMs));
      const QImage image = s.scene->window->grabWindow();
      const double dpr = image.devicePixelRatio();
      const QRect box(QPoint(std::lround(102 * dpr), std::lround(80 * dpr)),
                      QPoint(std::lround(302 * dpr) - 1, std::lround(200 * dpr) - 1));
      auto mirrorDifference = [&](auto mirrored) {
        double sum = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
          for (int x = box.left(); x <= box.right(); ++x)
            sum += channelDifference(image.pixel(x, y), mirrored(x, y));
        return sum / (box.width() * box.height());
      };
      const int right = box.left() + box.right();
      const int bottom = box.top() + box.bottom();
      // The glass bent the stripes along the left rim.
      int rim = 0;
      for (int x = box.left() + 2; x < box.left() + 18 * dpr; ++x)
        rim += channelDifference(image.pixel(x, box.center().y()),
                                 without.pixel(x, box.center().y())) > 40;
      EXPECT_GE(rim, 3);
      // The matte is read a texel at a time, so its mirrored rims may land a texel apart.
      const double mirrorTolerance = analytic ? 1.0 : 2.0;
      EXPECT_LT(mirrorDifference([&](int x, int y) { return image.pixel(right - x, y); }),
                mirrorTolerance);
      if (c.mirroredVertically) {
        EXPECT_LT(mirrorDifference([&](int x, int y) { return image.pixel(x, bottom - y); }),
                  mirrorTolerance);
      }
      if (c.straightTop) {
        int moved = 0;
        for (int y = box.top() + std::lround(2 * dpr); y < box.top() + 14 * dpr; ++y)
          for (int x = box.center().x() - std::lround(12 * dpr); x <= box.center().x() + 12 * dpr;
               ++x)
            moved += channelDifference(image.pixel(x, y), without.pixel(x, y)) > 24;
        EXPECT_EQ(moved, 0);
      }
    }
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, ShadowsDarkenOnlyTheirReachOutsideTheGlass) {
  WarningTrap trap;
  StripedScene s;
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  const QImage without = s.grabWithout();
  LiquidGlassShapeFrame frame = plainFrame();
  HalcyBoxShadow shadow;
  shadow.color = QColor(0, 0, 0, 160);
  shadow.offset = QPointF(0, 10);
  shadow.blurRadius = 12;
  frame.shadows = {shadow};
  s.shape->setFrame(frame);
  const QImage with = s.grabDrawn();
  ASSERT_EQ(with.size(), without.size());
  const double dpr = with.devicePixelRatio();
  const QRectF reach = s.shape->shadowBounds().translated(kShape.topLeft());
  EXPECT_GT(reach.bottom(), kShape.bottom() + 20);

  int outsideDiffers = 0;
  int darkened = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const QPointF p(x / dpr, y / dpr);
      const int d = channelDifference(with.pixel(x, y), without.pixel(x, y));
      if (!reach.adjusted(-3, -3, 3, 3).contains(p)) {
        if (d > kTolerance) ++outsideDiffers;
      } else if (p.y() > kShape.bottom() + 2 && p.y() < kShape.bottom() + 12 &&
                 p.x() > kShape.left() + 20 && p.x() < kShape.right() - 20 &&
                 qRed(without.pixel(x, y)) == 255) {
        // White stripes under the shadow's band below the glass come out darker.
        if (qRed(with.pixel(x, y)) < 235) ++darkened;
      }
    }
  }
  EXPECT_EQ(outsideDiffers, 0);
  EXPECT_GT(darkened, 100);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, AClipBetweenTheShapeAndTheLayerCutsTheGlass) {
  WarningTrap trap;
  // The shape of the striped scene, half of it outside a clipping card.
  const QByteArray qml = QByteArray(kStripes).replace(
      "LiquidGlass { objectName: \"shape\"; x: 100; y: 80; width: 200; height: 120 }",
      "Item { x: 100; y: 80; width: 100; height: 120; clip: true\n"
      "      LiquidGlass { objectName: \"shape\"; width: 200; height: 120 } }");
  StripedScene s(qml.constData());
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  const QImage without = s.grabWithout();
  s.shape->setFrame(plainFrame());
  const QImage with = s.grabDrawn();
  EXPECT_EQ(s.layer->retainedClip().boxes().size(), 1u);
  const double dpr = with.devicePixelRatio();
  const int y = static_cast<int>(kShape.center().y() * dpr);
  int rim = 0;
  int beyondCard = 0;
  for (int x = static_cast<int>((kShape.left() + 2) * dpr); x < (kShape.left() + 18) * dpr; ++x) {
    if (channelDifference(with.pixel(x, y), without.pixel(x, y)) > 40) ++rim;
  }
  for (int x = static_cast<int>((kShape.left() + 102) * dpr); x < kShape.right() * dpr; ++x) {
    if (channelDifference(with.pixel(x, y), without.pixel(x, y)) > kTolerance) ++beyondCard;
  }
  EXPECT_GE(rim, 3);
  EXPECT_EQ(beyondCard, 0);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, TheWarmUpDrawsEveryPipelineOnceWithoutWarnings) {
  WarningTrap trap;
  GlassScene scene("Item {}");
  if (!scene.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  ensureGpuGeometryRendererFactory();
  std::shared_ptr<GpuGeometryRenderer> renderer;
  GpuGeometryRendererFactory::instance()->fromAsset(
      ShaderKeys::gpuGeometryShaderBundle(),
      [&](std::shared_ptr<GpuGeometryRenderer> made) { renderer = made; });
  ASSERT_TRUE(renderer);
  std::weak_ptr<GpuGeometryRenderer> held = renderer;
  bool finished = false;
  std::optional<QString> failure;
  halcyWarmLiquidPipelines(scene.window.get(), std::move(renderer))([&](std::optional<QString> f) {
    finished = true;
    failure = f;
  });
  // The frames go on by themselves until every program has been drawn.
  ASSERT_TRUE(runUntil(
      [&] {
        scene.window->update();
        return finished;
      },
      120000));
  EXPECT_FALSE(failure);
  // The warm-up gives its renderer up once done.
  EXPECT_TRUE(runUntil([&] { return held.expired(); }, kPatienceMs));
  EXPECT_TRUE(scene.reports.isEmpty()) << scene.reports.join(u'\n').toStdString();
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, ANewMatteShowsInTheVeryNextFrame) {
  WarningTrap trap;
  // A small layer beside a large one: each draws the matte it encoded in the same frame.
  GlassScene scene(stripedLayers(R"(
      LiquidGlassLayer { objectName: "large"; x: 0; y: 0; width: 400; height: 200
        LiquidGlass { objectName: "a"; x: 40; y: 40; width: 320; height: 120 } }
      LiquidGlassLayer { objectName: "small"; x: 150; y: 210; width: 100; height: 80
        LiquidGlass { objectName: "b"; x: 10; y: 10; width: 80; height: 60 } })"));
  if (!scene.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  auto* large = scene.find<LiquidGlassLayer>("large");
  auto* small = scene.find<LiquidGlassLayer>("small");
  for (auto* layer : {large, small}) {
    layer->setSettings(plainGlass());
    layer->setEncodingPath(LiquidGlassLayer::EncodingPath::matte);
  }
  scene.find<LiquidGlass>("a")->setFrame(plainFrame());
  scene.find<LiquidGlass>("b")->setFrame(plainFrame());
  ASSERT_TRUE(runUntil([&] { return drewGlass({large, small}, /*matte=*/true); }, kPatienceMs));
  ASSERT_TRUE(scene.renderFrames(3));
  const QImage before = scene.window->grabWindow();
  // Both mattes change in one frame: a rectangle becomes an oval, a rounded one square.
  LiquidGlassShapeFrame oval = plainFrame();
  oval.shape = LiquidShape::oval();
  scene.find<LiquidGlass>("a")->setFrame(oval);
  LiquidGlassShapeFrame square = plainFrame();
  square.shape = LiquidShape::roundedRectangle(0);
  scene.find<LiquidGlass>("b")->setFrame(square);
  const QImage next = scene.window->grabWindow();
  ASSERT_TRUE(scene.renderFrames(3));
  const QImage settled = scene.window->grabWindow();
  ASSERT_EQ(next.size(), settled.size());
  const double dpr = next.devicePixelRatio();
  for (const QRect area : {QRect(40, 40, 320, 120), QRect(160, 220, 80, 60)}) {
    int late = 0;
    int changed = 0;
    const QRect pixels(QPoint(qRound(area.left() * dpr), qRound(area.top() * dpr)),
                       QPoint(qRound(area.right() * dpr), qRound(area.bottom() * dpr)));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        if (channelDifference(next.pixel(x, y), settled.pixel(x, y)) > kTolerance) ++late;
        if (channelDifference(before.pixel(x, y), settled.pixel(x, y)) > 40) ++changed;
      }
    }
    EXPECT_GT(changed, 20) << "the new shape differs from the old in " << area.x();
    EXPECT_EQ(late, 0) << "the frame after the change still showed the old matte in " << area.x();
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

// Draws a content snapshot where it sits, as a lens's copy would.
class SnapshotReader : public QQuickItem {
 public:
  SnapshotReader(QQuickItem* parent, GlassContentSnapshot* snapshot)
      : QQuickItem(parent), _snapshot(snapshot) {
    setFlag(ItemHasContents);
    QObject::connect(snapshot, &GlassContentSnapshot::changed, this, &QQuickItem::update);
  }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    return _snapshot->paint(old, window());
  }

 private:
  GlassContentSnapshot* _snapshot;
};

TEST(LiquidGlassPixels, TheContentSnapshotIsTheContentAsLastDrawn) {
  WarningTrap trap;
  GlassScene scene(R"(
    Item { width: 400; height: 300
      GlassContentSource { objectName: "source"; x: 20; y: 30; width: 120; height: 80
        capture: true; snapshot: GlassContentSnapshot {}
        Rectangle { anchors.fill: parent; color: "#3060c0"
          Rectangle { objectName: "spot"; x: 20; y: 10; width: 40; height: 30; color: "#e04020" }
          Rectangle { x: 70; y: 44; width: 36; height: 26; radius: 9; color: "#20a040" } } } })");
  if (!scene.gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  auto* source = scene.find<GlassContentSource>("source");
  auto* reader = new SnapshotReader(scene.root.get(), source->snapshot());
  reader->setPosition({200, 30});
  reader->setSize({120, 80});
  auto copyDiffers = [&](const QImage& image) {
    const double dpr = image.devicePixelRatio();
    int differs = 0;
    for (int y = 0; y < qRound(80 * dpr); ++y) {
      for (int x = 0; x < qRound(120 * dpr); ++x) {
        const QRgb content = image.pixel(qRound(20 * dpr) + x, qRound(30 * dpr) + y);
        const QRgb copy = image.pixel(qRound(200 * dpr) + x, qRound(30 * dpr) + y);
        if (channelDifference(content, copy) > kTolerance) ++differs;
      }
    }
    return differs;
  };
  ASSERT_TRUE(runUntil([&] { return source->renderCount() > 0; }, kPatienceMs));
  ASSERT_TRUE(scene.renderFrames(2));
  const QImage first = scene.window->grabWindow();
  EXPECT_EQ(copyDiffers(first), 0);
  // Frames with nothing new under the source render nothing again.
  const int renders = source->renderCount();
  ASSERT_TRUE(scene.renderFrames(3));
  EXPECT_EQ(source->renderCount(), renders);
  // A change of the content reaches the copy in the very frame that shows it.
  scene.find<QQuickItem>("spot")->setProperty("color", QColor(240, 220, 40));
  const QImage next = scene.window->grabWindow();
  EXPECT_EQ(copyDiffers(next), 0);
  EXPECT_GT(source->renderCount(), renders);
  const QPoint spot(qRound(240 * next.devicePixelRatio()), qRound(55 * next.devicePixelRatio()));
  EXPECT_LE(channelDifference(next.pixel(spot), qRgb(240, 220, 40)), kTolerance);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, LiftedGlassBendsWhatItsStackDrawsBeneathIt) {
  WarningTrap trap;
  // Red bars in the stack beneath the lifted glass: one in the band along its left edge, one
  // in its middle, which the glass leaves where it is.
  StripedScene s(stripedLayers(R"(
    Item { objectName: "beneath"; anchors.fill: parent
      Rectangle { objectName: "rimBar"; x: 118; y: 60; width: 6; height: 160; color: "red" }
      Rectangle { x: 197; y: 60; width: 6; height: 160; color: "red" } }
    LiquidGlassLayer { objectName: "layer"; anchors.fill: parent; read: LiquidGlassLayer.Lifted
      LiquidGlass { objectName: "shape"; x: 100; y: 80; width: 200; height: 120 } })")
                     .constData());
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  auto* beneath = s.scene->find<QQuickItem>("beneath");
  const QImage without = s.grabWithout();
  const double dpr = without.devicePixelRatio();
  const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
  const auto at = [&](const QImage& image, double x, double y) {
    return image.pixel(qRound(x * dpr), qRound(y * dpr));
  };
  // Columns of the middle row from the glass's left edge into its band that show red.
  const auto redColumns = [&](const QImage& image) {
    std::vector<int> columns;
    for (int x = qRound(100 * dpr); x < qRound(130 * dpr); ++x) {
      if (red(image.pixel(x, qRound(140 * dpr)))) columns.push_back(x);
    }
    return columns;
  };

  // Reading only the plane, the glass covers the bars beneath it.
  s.shape->setFrame(plainFrame());
  QImage plane = s.grabDrawn();
  ASSERT_TRUE(s.scene->renderFrames(2));
  plane = s.scene->window->grabWindow();
  EXPECT_FALSE(red(at(plane, 200, 140)));
  EXPECT_TRUE(redColumns(plane).empty());

  // Reading the stack beneath too: the middle bar shows through as it is, the bar in the band is
  // bent to other columns.
  const int before = LiquidGlassLayer::liftedBackdropRenders;
  s.layer->setBeneath(beneath);
  QImage lifted;
  ASSERT_TRUE(runUntil(
      [&] {
        lifted = s.scene->window->grabWindow();
        return red(at(lifted, 200, 140));
      },
      kPatienceMs));
  EXPECT_GT(LiquidGlassLayer::liftedBackdropRenders, before);
  const std::vector<int> bent = redColumns(lifted);
  EXPECT_FALSE(bent.empty());
  EXPECT_NE(bent, redColumns(without));
  // Outside the glass the bars are drawn by the stack itself, as before.
  EXPECT_TRUE(red(at(lifted, 200, 70)));

  // Frames with nothing new beneath the glass compose its backdrop no more.
  ASSERT_TRUE(s.scene->renderFrames(2));
  const int resting = LiquidGlassLayer::liftedBackdropRenders;
  ASSERT_TRUE(s.scene->renderFrames(4));
  EXPECT_EQ(LiquidGlassLayer::liftedBackdropRenders, resting);
  // A change beneath reaches the glass.
  s.scene->find<QQuickItem>("rimBar")->setProperty("color", QColor(Qt::blue));
  ASSERT_TRUE(runUntil(
      [&] {
        lifted = s.scene->window->grabWindow();
        return redColumns(lifted).empty();
      },
      kPatienceMs));
  EXPECT_GT(LiquidGlassLayer::liftedBackdropRenders, resting);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

TEST(LiquidGlassPixels, BackdropShrinkShowsTheBackdropSmallerAboutTheCentre) {
  WarningTrap trap;
  // A red bar 30 to 36 px right of the glass's centre (200, 140), away from its band.
  StripedScene s(R"(
    GlassPlane { width: 400; height: 300; backdrop: ground
      Rectangle { id: ground; anchors.fill: parent; color: "white"
        Rectangle { x: 230; y: 60; width: 6; height: 160; color: "red" } }
      LiquidGlassLayer { objectName: "layer"; anchors.fill: parent
        LiquidGlass { objectName: "shape"; x: 100; y: 80; width: 200; height: 120 } } })");
  if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
  LiquidGlassSettings settings = plainGlass();
  settings.backdropShrink = 0.5;
  s.layer->setSettings(settings);
  s.shape->setFrame(plainFrame());
  const QImage image = s.grabDrawn();
  const double dpr = image.devicePixelRatio();
  const auto redAt = [&](double x) {
    const QRgb p = image.pixel(qRound(x * dpr), qRound(140 * dpr));
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
  };
  // Half the size: the bar shows 15 to 18 px from the centre, and no longer where it lies.
  EXPECT_TRUE(redAt(216.5));
  EXPECT_FALSE(redAt(233));
  // Beyond the glass the backdrop is drawn as it is.
  const QRgb above = image.pixel(qRound(233 * dpr), qRound(70 * dpr));
  EXPECT_GT(qRed(above), 200);
  EXPECT_LT(qGreen(above), 60);
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}

// The light comes from the top left: the rim and the highlight brighten the top and left edges
// and the bevel darkens the bottom and right ones, on a resting matte and on moving rows alike.
TEST(LiquidGlassPixels, TheLightFallsOnTheTopLeftRim) {
  WarningTrap trap;
  for (const bool analytic : {false, true}) {
    SCOPED_TRACE(analytic ? "analytic" : "matte");
    StripedScene s(R"(
      GlassPlane { width: 400; height: 300; backdrop: ground
        Rectangle { id: ground; anchors.fill: parent; color: "#303030" }
        LiquidGlassLayer { objectName: "layer"; anchors.fill: parent
          LiquidGlass { objectName: "shape"; x: 100; y: 80; width: 200; height: 120 } } })");
    if (!s.scene->gpu()) GTEST_SKIP() << "needs a GPU scene graph";
    s.layer->setEncodingPath(analytic ? LiquidGlassLayer::EncodingPath::analytic
                                      : LiquidGlassLayer::EncodingPath::matte);
    // The regular glass's light, without frost: the backdrop is one grey.
    LiquidGlassSettings settings = plainGlass();
    settings.highlight = 1;
    settings.contourStrength = 0.43;
    settings.contourDirectionality = 0.77;
    settings.bevelShadowStrength = 0.036;
    s.layer->setSettings(settings);
    s.shape->setFrame(plainFrame());
    const QImage image = s.grabDrawn();
    const double dpr = image.devicePixelRatio();
    // The mean grey of a strip 5 px deep inside an edge, away from the corners.
    const auto strip = [&](QRectF area) {
      double sum = 0;
      int count = 0;
      for (int y = static_cast<int>(std::ceil(area.top() * dpr)); y < area.bottom() * dpr; ++y) {
        for (int x = static_cast<int>(std::ceil(area.left() * dpr)); x < area.right() * dpr; ++x) {
          sum += qGreen(image.pixel(x, y));
          ++count;
        }
      }
      return sum / std::max(count, 1);
    };
    const double top = strip(QRectF(140, 80.5, 120, 5));
    const double bottom = strip(QRectF(140, 194.5, 120, 5));
    const double left = strip(QRectF(100.5, 110, 5, 60));
    const double right = strip(QRectF(294.5, 110, 5, 60));
    const double middle = strip(QRectF(190, 130, 20, 20));
    EXPECT_NEAR(middle, 0x30, kTolerance);
    EXPECT_GT(top, bottom + 20) << top << " " << bottom;
    EXPECT_GT(left, right + 8) << left << " " << right;
    EXPECT_GT(top, middle + 20);
  }
  EXPECT_TRUE(WarningTrap::warnings.isEmpty()) << WarningTrap::warnings.join(u'\n').toStdString();
}
