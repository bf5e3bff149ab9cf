// The liquid layer's views in a real window: built once per composition, fed by the channel.

#include "halcy/liquid_tier/liquid_layer_view.h"
#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_outline.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/liquid/glass_content_source.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid_tier/content_copy.h"
#include "halcy/liquid_tier/liquid_tier_host.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/liquid_tier/tests/liquid_tier_fixtures.h"
#include "halcy/tests/quick_frames.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace halcy;
using halcy::test::glassSurface;
using halcy::testing::runUntil;

namespace {

// Rendering on llvmpipe under a loaded machine can take a while.
constexpr int kPixelWaitMs = 10000;

// A tab bar's glass: the track as a plain fill, the bar, and the lens at a lift.
HalcyGlassFramePtr tabFrame(double lift, double lensX = 10, double lensY = 4,
                            QColor lensColor = QColor(255, 0, 0)) {
  HalcyGlassSurface track = glassSurface(HalcyGlassKind::track, {0, 0, 300, 62}, 0, 31);
  track.glass = false;
  track.color = QColor(20, 40, 200);
  const HalcyGlassSurface bar = glassSurface(HalcyGlassKind::bar, {0, 0, 300, 62}, 0, 31);
  HalcyGlassSurface lens = glassSurface(HalcyGlassKind::lens, {lensX, lensY, 90, 54}, lift, 27);
  lens.color = lensColor;
  lens.shadows = std::vector<HalcyBoxShadow>{};
  return std::make_shared<const HalcyGlassFrame>(
      std::vector<HalcyGlassSurface>{track, bar, lens}, nullptr,
      std::vector<QRectF>{{0, 0, 100, 62}, {100, 0, 100, 62}, {200, 0, 100, 62}});
}

struct LayerScene {
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  HalcyGlassChannel channel;
  HalcyLiquidLayerView* view;
  QQuickItem* content;

  explicit LayerScene(HalcyGlassFramePtr frame, HalcyGlassMode mode = HalcyGlassMode::layer)
      : channel(std::move(frame)) {
    window->resize(320, 80);
    window->setColor(Qt::white);
    view = new HalcyLiquidLayerView(window->contentItem());
    view->setSize({300, 62});
    content = new QQuickItem;
    view->setSource(&channel, GlassBuiltInPainter{}, content, mode);
    window->show();
  }
  ~LayerScene() {
    delete view;
    delete content;
  }
};

// A label of the content: a plain rectangle.
QQuickRectangle* addLabel(QQuickItem* content, QRectF rect) {
  auto* label = new QQuickRectangle(content);
  label->setColor(Qt::red);
  label->setPosition(rect.topLeft());
  label->setSize(rect.size());
  return label;
}

// Every item below the root in paint order.
QList<QQuickItem*> paintOrder(QQuickItem* root) {
  QList<QQuickItem*> order;
  for (QQuickItem* child : root->childItems()) order << child << paintOrder(child);
  return order;
}

}  // namespace

TEST(HalcyLiquidLayerView, BuildsInPaintOrderAndFollowsFramesWithoutRebuilding) {
  LayerScene scene(tabFrame(0.1));
  HalcyLiquidLayerView& view = *scene.view;
  EXPECT_EQ(view.rebuilds(), 1);

  auto* fill = qobject_cast<HalcyLiquidFlatBox*>(view.viewOf({"fill", 0}));
  auto* separate = qobject_cast<LiquidGlassLayer*>(view.viewOf({"separate"}));
  auto* platter = qobject_cast<HalcyLiquidFlatBox*>(view.viewOf({"platter", 0}));
  auto* glass = qobject_cast<LiquidGlassLayer*>(view.viewOf({"glass", 0}));
  ASSERT_TRUE(fill && separate && platter && glass);
  auto* copy = qobject_cast<HalcyGlassContentCopy*>(view.viewOf({"copy", 0}));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->copyFrame().magnification, 1 + 0.16 * 0.1);
  EXPECT_EQ(separate->read(), LiquidGlassLayer::Read::Own);  // a bar is chrome
  EXPECT_EQ(glass->read(), LiquidGlassLayer::Read::Lifted);
  EXPECT_EQ(separate->reach(), 24);
  // Paint order: composition order, the copy under its lens's glass.
  const QList<QQuickItem*> order = paintOrder(view.stack());
  EXPECT_LT(order.indexOf(fill), order.indexOf(separate));
  EXPECT_LT(order.indexOf(separate), order.indexOf(platter));
  EXPECT_LT(order.indexOf(platter), order.indexOf(copy));
  EXPECT_LT(order.indexOf(copy), order.indexOf(glass));
  // The lifted glass reads what the stack draws beneath it, which never holds that glass.
  QQuickItem* beneath = glass->beneath();
  ASSERT_NE(beneath, nullptr);
  for (QQuickItem* item :
       {static_cast<QQuickItem*>(fill), static_cast<QQuickItem*>(separate),
        static_cast<QQuickItem*>(platter), static_cast<QQuickItem*>(copy), scene.content}) {
    EXPECT_TRUE(beneath->isAncestorOf(item)) << item->metaObject()->className();
  }
  EXPECT_FALSE(beneath->isAncestorOf(glass));
  EXPECT_EQ(separate->beneath(), nullptr);

  // The lifted lens's layer: one glass shape at the lens, settings with the tab bar's shrink.
  ASSERT_TRUE(runUntil([&] { return glass->currentSettings().backdropShrink > 0; }));
  EXPECT_DOUBLE_EQ(glass->currentSettings().backdropShrink, 0.16 * 0.1);
  EXPECT_EQ(glass->currentSettings().backdropShrinkRim, 0.75);
  const auto shapes = glass->findChildren<LiquidGlass*>();
  ASSERT_EQ(shapes.size(), 1);
  ASSERT_TRUE(runUntil([&] { return shapes[0]->x() == 10 && shapes[0]->width() == 90; }));
  EXPECT_DOUBLE_EQ(shapes[0]->appearance().visibility, 0.4);
  EXPECT_NEAR(platter->decoration().color.alphaF(), 0.6, 1e-3);

  // A lens that slides and lifts a little more: same structure, no rebuild.
  scene.channel.push(tabFrame(0.2, 60));
  ASSERT_TRUE(runUntil([&] { return shapes[0]->x() == 60; }));
  EXPECT_EQ(view.rebuilds(), 1);
  EXPECT_NEAR(platter->decoration().color.alphaF(), 0.2, 1e-3);
  EXPECT_DOUBLE_EQ(shapes[0]->appearance().visibility, 0.8);

  // Fully glass: the platter goes, which is a new structure.
  scene.channel.push(tabFrame(0.5, 60));
  EXPECT_EQ(view.rebuilds(), 2);
  EXPECT_EQ(view.viewOf({"platter", 0}), nullptr);
  ASSERT_NE(view.viewOf({"glass", 0}), nullptr);

  // Back to rest: only the platter, no lifted glass and the content not cut.
  scene.channel.push(tabFrame(0));
  EXPECT_EQ(view.rebuilds(), 3);
  EXPECT_EQ(view.viewOf({"glass", 0}), nullptr);
  EXPECT_EQ(view.viewOf({"content"}), scene.content);
}

TEST(HalcyLiquidLayerView, DrawsFillsAndPlatters) {
  LayerScene scene(tabFrame(0));
  QImage image;
  // The track's blue everywhere but under the resting lens's opaque red platter.
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        return image.pixelColor(200, 31) == QColor(20, 40, 200) &&
               image.pixelColor(55, 31) == QColor(255, 0, 0);
      },
      kPixelWaitMs))
      << image.pixelColor(200, 31).name().toStdString() << " "
      << image.pixelColor(55, 31).name().toStdString();
  // Half glass: the platter fades to half.
  scene.channel.push(tabFrame(0.125));
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        const QColor under = image.pixelColor(55, 31);
        return std::abs(under.red() - (255 + 20) / 2) <= 3 &&
               std::abs(under.blue() - (200 + 0) / 2) <= 3;
      },
      kPixelWaitMs))
      << image.pixelColor(55, 31).name().toStdString();
}

TEST(HalcyLiquidLayerView, SurfaceAndBodyModes) {
  // Surface mode: the first surface alone, in its own coordinates; a menu reads its own backdrop.
  HalcyGlassSurface menu = glassSurface(HalcyGlassKind::menu, {50, 20, 120, 200}, 0, 24);
  LayerScene surface(std::make_shared<const HalcyGlassFrame>(std::vector<HalcyGlassSurface>{menu}),
                     HalcyGlassMode::surface);
  auto* layer = qobject_cast<LiquidGlassLayer*>(surface.view->viewOf({"surface"}));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->read(), LiquidGlassLayer::Read::Own);
  const auto shapes = layer->findChildren<LiquidGlass*>();
  ASSERT_EQ(shapes.size(), 1);
  ASSERT_TRUE(runUntil([&] { return shapes[0]->width() == 120; }));
  EXPECT_EQ(shapes[0]->position(), QPointF(0, 0));
  EXPECT_DOUBLE_EQ(layer->currentSettings().frost, 2.0);

  // Body mode over fused boxes: the shadow beside glass drawn exactly from the boxes.
  const HalcyGlassSurface a = glassSurface(HalcyGlassKind::button, {0, 0, 40, 40}, 0, 20);
  const HalcyGlassSurface b = glassSurface(HalcyGlassKind::button, {30, 0, 40, 40}, 0, 20);
  LayerScene fused(
      std::make_shared<const HalcyGlassFrame>(std::vector<HalcyGlassSurface>{a, b},
                                              halcyGlassContainerOutline({a.shape, b.shape})),
      HalcyGlassMode::body);
  auto* shadow = qobject_cast<HalcyLiquidBodyBox*>(fused.view->viewOf({"body shadow"}));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->bodyPaint().shadows.size(), 1u);
  EXPECT_EQ(shadow->bodyPaint().fill.alpha(), 0);
  auto* body = qobject_cast<LiquidGlassLayer*>(fused.view->viewOf({"body"}));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->findChildren<LiquidGlass*>().size(), 2);

  // An outline with neither field nor boxes: the body is drawn flat, without glass.
  auto plain = std::make_shared<HalcyGlassOutline>();
  plain->outlinePath = std::make_shared<const QPainterPath>(a.shape.path());
  LayerScene flat(std::make_shared<const HalcyGlassFrame>(std::vector<HalcyGlassSurface>{a}, plain),
                  HalcyGlassMode::body);
  EXPECT_EQ(flat.view->viewOf({"body"}), nullptr);
  auto* flatBody = qobject_cast<HalcyLiquidBodyBox*>(flat.view->viewOf({"body shadow"}));
  ASSERT_NE(flatBody, nullptr);
  EXPECT_EQ(flatBody->bodyPaint().fill, a.color);
}

// A flat body's outline at fractional edges, over white, as a box over the whole layer drew it.
QImage flatBodyReference(const QPainterPath& outline, QColor fill, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(outline, fill);
  return image;
}

int largestDifference(const QImage& a, const QImage& b, QRect within) {
  int largest = 0;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      largest = std::max({largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                          std::abs(p.blue() - q.blue())});
    }
  }
  return largest;
}

TEST(HalcyLiquidBodyBox, CoversOnlyWhatItDrawsAndDrawsItInPlace) {
  HalcyGlassSurface a = glassSurface(HalcyGlassKind::button, {40.3, 10.6, 90.2, 40.5}, 0, 14);
  a.color = QColor(30, 90, 200);
  const auto frameAt = [&a](double dx) {
    HalcyGlassSurface moved = a;
    moved.shape = a.shape.shifted({dx, 0});
    auto plain = std::make_shared<HalcyGlassOutline>();
    plain->outlinePath = std::make_shared<const QPainterPath>(moved.shape.path());
    return std::make_shared<const HalcyGlassFrame>(std::vector<HalcyGlassSurface>{moved}, plain);
  };
  LayerScene scene(frameAt(0), HalcyGlassMode::body);
  auto* box = qobject_cast<HalcyLiquidBodyBox*>(scene.view->viewOf({"body shadow"}));
  ASSERT_NE(box, nullptr);
  for (const double dx : {0.0, 131.4}) {
    scene.channel.push(frameAt(dx));
    const QRectF bounds = a.shape.path().boundingRect().translated(dx, 0);
    ASSERT_TRUE(runUntil([&] { return box->x() > bounds.left() - 2 && box->width() > 0; }));
    // The outline and an antialiased pixel around it, on whole pixels, not the whole layer.
    const QRectF area(box->position(), box->size());
    EXPECT_TRUE(area.contains(bounds.adjusted(-0.99, -0.99, 0.99, 0.99))) << dx;
    EXPECT_EQ(area, QRectF(area.toAlignedRect())) << dx;
    EXPECT_LT(area.width(), 96) << dx;
    // The same pixels as the whole layer's box drew, the old place left white.
    const QImage expected =
        flatBodyReference(a.shape.path().translated(dx, 0), box->bodyPaint().fill, QSize(300, 62));
    QImage image;
    EXPECT_TRUE(runUntil(
        [&] {
          image = scene.window->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
          return largestDifference(image, expected, QRect(0, 0, 300, 62)) <= 2;
        },
        kPixelWaitMs))
        << dx << ": " << largestDifference(image, expected, QRect(0, 0, 300, 62));
  }
}

TEST(HalcyLiquidBodyBox, AreaHoldsTheShadowOnWholeDevicePixelsWithinTheParent) {
  const HalcyRoundedRect shape = HalcyRoundedRect::fromRect({40.3, 10.6, 90.2, 40.5}, 14);
  HalcyLiquidBodyPaint paint;
  paint.outline = std::make_shared<const QPainterPath>(shape.path());
  const QRectF bounds = paint.outline->boundingRect();
  const QSizeF parent(300, 200);
  EXPECT_TRUE(HalcyLiquidBodyBox::areaOf({}, 1, parent).isEmpty());

  HalcyLiquidBodyPaint shadowed = paint;
  shadowed.shadows = {HalcyBoxShadow{QColor(0, 0, 0, 80), {0, 6}, 12, 0}};
  const QRectF reach = halcyBodyShadowPlan(bounds, shadowed.shadows, 1, std::nullopt)->clipRect;
  struct Case {
    const char* name;
    const HalcyLiquidBodyPaint* paint;
    double dpr;
    QRectF holds;
  };
  for (const Case& c : {Case{"flat", &paint, 1, bounds}, Case{"flat at 1.25", &paint, 1.25, bounds},
                        Case{"flat at 2", &paint, 2, bounds}, Case{"shadowed", &shadowed, 1, reach},
                        Case{"shadowed at 1.5", &shadowed, 1.5, reach}}) {
    const QRectF area = HalcyLiquidBodyBox::areaOf(*c.paint, c.dpr, parent);
    EXPECT_TRUE(area.contains(c.holds.intersected(QRectF(QPointF(), parent)))) << c.name;
    const QRectF device(area.topLeft() * c.dpr, area.size() * c.dpr);
    EXPECT_EQ(device, QRectF(device.toRect())) << c.name;
    EXPECT_TRUE(QRectF(QPointF(), parent).contains(area)) << c.name;
    EXPECT_LT(area.width(), c.holds.width() + 4) << c.name;
  }
  // A parent smaller than the shadow clips it, as a box over the parent did.
  const QRectF clipped = HalcyLiquidBodyBox::areaOf(shadowed, 1, QSizeF(100, 40));
  EXPECT_TRUE(QRectF(0, 0, 100, 40).contains(clipped));
  EXPECT_EQ(clipped.right(), 100);
  EXPECT_EQ(clipped.bottom(), 40);
  EXPECT_LE(clipped.left(), std::max(reach.left(), 0.0));
}

TEST(HalcyLiquidTierHost, DrawsFlatUntilLiquidGlassIsAvailable) {
  std::function<void(std::optional<QString>)> answer;
  LiquidCapability capability([&answer](auto done) { answer = std::move(done); });
  HalcyCounter frames;
  double lensX = 10;

  QQuickWindow window;
  window.resize(320, 80);
  auto* scope = new HalcyGlassScope(window.contentItem());
  scope->setSize({320, 80});
  scope->setPainter(GlassBuiltInPainter{});  // liquid, as a theme that asks for it
  auto* host = new HalcyLiquidTierHost;
  host->setCapability(&capability);
  host->setParentItem(scope);
  host->setSize({300, 62});
  auto* content = new QQuickItem;
  host->setContent(content);
  host->setFrames([&] { return *tabFrame(0.5, lensX); }, &frames);
  window.show();

  // Until the capability answers, glass is flat.
  EXPECT_EQ(host->drawnTier(), HalcyGlassTier::flat);
  ASSERT_NE(host->flatHost(), nullptr);
  ASSERT_TRUE(answer);
  answer(std::nullopt);
  EXPECT_EQ(host->drawnTier(), HalcyGlassTier::liquid);
  EXPECT_EQ(host->flatHost(), nullptr);
  HalcyLiquidLayerView* view = host->liquidView();
  ASSERT_NE(view, nullptr);
  auto* glass = qobject_cast<LiquidGlassLayer*>(view->viewOf({"glass", 0}));
  ASSERT_NE(glass, nullptr);

  // Frames reach the liquid views through the host's channel.
  lensX = 80;
  frames.bump();
  const auto shapes = glass->findChildren<LiquidGlass*>();
  ASSERT_EQ(shapes.size(), 1);
  ASSERT_TRUE(runUntil([&] { return shapes[0]->x() == 80; }));
  EXPECT_EQ(view->rebuilds(), 1);

  // A theme that turns to flat glass: the flat host again, the content above it.
  scope->setPainter(GlassBuiltInPainter().copyWith(HalcyGlassTier::flat));
  EXPECT_EQ(host->drawnTier(), HalcyGlassTier::flat);
  ASSERT_NE(host->flatHost(), nullptr);
  EXPECT_EQ(content->parentItem(), host);
  delete host;
  delete content;
}

TEST(HalcyGlassContentCopy, ShowsTheContentInsideTheLiftedLens) {
  // Content: a red label in the first slot. The lens, lifted, covers the label; the content is
  // cut away under the lens, so red inside it can only come from the copy.
  LayerScene scene(tabFrame(1, 10));
  addLabel(scene.content, {40, 21, 30, 20});
  const bool gpu =
      scene.window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
  QImage image;
  // Outside the lens the content shows as it is: a second label at x 220.
  addLabel(scene.content, {220, 21, 30, 20});
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        return image.pixelColor(235, 31) == QColor(Qt::red);
      },
      kPixelWaitMs));
  if (!gpu) {
    // No copy on the software scene graph: under the lens the label is cut away.
    EXPECT_NE(image.pixelColor(55, 31), QColor(Qt::red));
    return;
  }
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        return image.pixelColor(55, 31).red() > 200 && image.pixelColor(55, 31).green() < 60;
      },
      kPixelWaitMs))
      << image.pixelColor(55, 31).name().toStdString();
  // Magnified 1.16 about the slot's centre (50, 31), then the cap band grown 1 / 0.84 about its
  // centre (41.5, 31): the label's left edge at 40 lands at about 37.8.
  EXPECT_GT(image.pixelColor(38, 31).red(), 200);
}

TEST(HalcyGlassContentCopy, CutsItsEdgeSmoothlyAlongTheLens) {
  // A red label inside the lens's straight middle, magnified past the lens's top edge, which
  // lies 0.3 px into a pixel row: that row is mostly, not wholly, covered.
  LayerScene scene(tabFrame(1, 10, 4.3));
  addLabel(scene.content, {45, 5, 20, 52});
  const bool gpu =
      scene.window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
  QImage image;
  // Well inside the lens the copy is the label's red (the software scene graph draws no copy).
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        return gpu ? image.pixelColor(55, 12).red() > 240
                   : image.pixelColor(55, 12) == QColor(20, 40, 200);
      },
      kPixelWaitMs))
      << image.pixelColor(55, 12).name().toStdString();
  if (!gpu) return;
  // Over the track's blue (red 20): about 0.7 of the copy's red at the edge, none above it.
  EXPECT_GT(image.pixelColor(55, 4).red(), 60) << image.pixelColor(55, 4).name().toStdString();
  EXPECT_LT(image.pixelColor(55, 4).red(), 240) << image.pixelColor(55, 4).name().toStdString();
  EXPECT_LT(image.pixelColor(55, 2).red(), 40);
}

TEST(HalcyGlassContentCopy, DrawsFromOneCaptureRenderedAgainOnlyWhenTheContentChanges) {
  LayerScene scene(tabFrame(1, 10));
  auto* label = addLabel(scene.content, {40, 21, 30, 20});
  const bool gpu =
      scene.window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
  auto* source = scene.view->findChild<GlassContentSource*>();
  ASSERT_NE(source, nullptr);
  QImage image;
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        return scene.view->snapshot()->hasImage() && source->renderCount() > 0 &&
               (!gpu || image.pixelColor(55, 31).red() > 200);
      },
      kPixelWaitMs))
      << image.pixelColor(55, 31).name().toStdString();

  // The lens slides over unchanged content: every frame redraws the copy, none renders the
  // content again.
  // The first frames settle the window and its glass; then a frame renders nothing new.
  int last = -1;
  ASSERT_TRUE(runUntil(
      [&] {
        image = scene.window->grabWindow();
        return std::exchange(last, source->renderCount()) == source->renderCount();
      },
      kPixelWaitMs));
  const int renders = source->renderCount();
  for (double x = 12; x <= 30; x += 2) {
    scene.channel.push(tabFrame(1, x));
    image = scene.window->grabWindow();
  }
  EXPECT_EQ(source->renderCount(), renders);
  EXPECT_EQ(scene.view->rebuilds(), 1);

  // A changed label is in the very next frame, inside the lens too.
  label->setColor(Qt::green);
  image = scene.window->grabWindow();
  EXPECT_EQ(source->renderCount(), renders + 1);
  if (!gpu) return;
  EXPECT_GT(image.pixelColor(55, 31).green(), 100) << image.pixelColor(55, 31).name().toStdString();
  EXPECT_LT(image.pixelColor(55, 31).red(), 60) << image.pixelColor(55, 31).name().toStdString();
}

TEST(HalcyLiquidProbeAfterFirstFrame, FailsAtOnceOnSoftwareAndAnswersAfterAFrameOnTheGpu) {
  QQuickWindow window;
  window.resize(64, 64);
  const bool gpu = QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
  std::optional<std::optional<QString>> answer;
  halcyLiquidProbeAfterFirstFrame (&window)([&answer](std::optional<QString> failure) {
    ASSERT_FALSE(answer) << "answered twice";
    answer = std::move(failure);
  });
  if (!gpu) {
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->contains(QStringLiteral("not GPU-accelerated")))
        << (*answer)->toStdString();
    return;
  }
  // Nothing is asked of the programs before the window has drawn: its first frame is not held.
  EXPECT_FALSE(answer);
  window.show();
  ASSERT_TRUE(runUntil([&] { return answer.has_value(); }, kPixelWaitMs));
  EXPECT_FALSE(answer->has_value()) << answer->value_or(QString()).toStdString();
  // Later frames do not answer again.
  window.update();
  QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
  ASSERT_TRUE(runUntil([&] { return !frames.isEmpty(); }, kPixelWaitMs));
}

TEST(HalcyGlassContentCopy, ShowsThroughTheLiftedLensGlassWhichBendsIt) {
  QQuickWindow window;
  if (!QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi()))
    GTEST_SKIP() << "needs a GPU scene graph";
  window.resize(320, 80);
  window.setColor(Qt::white);
  // The bar over a plane's ground, as the shell's tab bar over its tab spaces.
  auto* plane = new GlassPlane(window.contentItem());
  plane->setSize({320, 80});
  auto* ground = new QQuickRectangle(plane);
  ground->setSize({320, 80});
  ground->setColor(QColor(235, 235, 235));
  plane->setBackdrop(ground);
  const QColor clearLens(255, 255, 255, 40);
  HalcyGlassChannel channel(tabFrame(1, 10, 4, clearLens));
  auto* view = new HalcyLiquidLayerView(plane);
  view->setSize({300, 62});
  auto* content = new QQuickItem;
  // A black label under the lens's middle and a black bar through the band along its left edge.
  addLabel(content, {48, 24, 14, 14})->setColor(Qt::black);
  addLabel(content, {20, 8, 4, 46})->setColor(Qt::black);
  view->setSource(&channel, GlassBuiltInPainter{}, content);
  window.show();
  auto* glass = qobject_cast<LiquidGlassLayer*>(view->viewOf({"glass", 0}));
  ASSERT_NE(glass, nullptr);
  const auto drawn = [&] {
    const auto frame = glass->renderedFrame().frame;
    return frame && frame->state == GlassFrameState::active;
  };
  const auto lightness = [](QColor c) { return (c.red() + c.green() + c.blue()) / 3; };
  // Dark columns of the middle row across the lens's left band.
  const auto darkColumns = [&](const QImage& image) {
    std::vector<int> columns;
    for (int x = 10; x < 34; ++x) {
      if (lightness(image.pixelColor(x, 31)) < 110) columns.push_back(x);
    }
    return columns;
  };
  QImage image;
  ASSERT_TRUE(runUntil(
      [&] {
        image = window.grabWindow();
        return drawn() && lightness(image.pixelColor(55, 31)) < 150;
      },
      kPixelWaitMs))
      << image.pixelColor(55, 31).name().toStdString();
  const QImage through = window.grabWindow();
  // The copy is seen through the glass: the glass reading the plane alone covers it with the
  // plane's light ground.
  QQuickItem* beneath = glass->beneath();
  glass->setBeneath(nullptr);
  ASSERT_TRUE(runUntil(
      [&] {
        image = window.grabWindow();
        return lightness(image.pixelColor(55, 31)) > 150;
      },
      kPixelWaitMs))
      << image.pixelColor(55, 31).name().toStdString();
  glass->setBeneath(beneath);
  // The copy alone, without its glass: black, its bar neither bent nor shrunk back.
  glass->setVisible(false);
  ASSERT_TRUE(runUntil(
      [&] {
        image = window.grabWindow();
        return lightness(image.pixelColor(55, 31)) <= 12;
      },
      kPixelWaitMs))
      << image.pixelColor(55, 31).name().toStdString();
  const std::vector<int> bent = darkColumns(through);
  EXPECT_FALSE(bent.empty());
  EXPECT_NE(bent, darkColumns(image));
  glass->setVisible(true);

  // At rest the lens is a platter only: no lifted glass and nothing composed for it.
  channel.push(tabFrame(0, 10, 4, clearLens));
  EXPECT_EQ(view->viewOf({"glass", 0}), nullptr);
  ASSERT_TRUE(runUntil(
      [&] {
        image = window.grabWindow();
        return lightness(image.pixelColor(55, 31)) <= 12;
      },
      kPixelWaitMs));
  const int renders = LiquidGlassLayer::liftedBackdropRenders;
  for (int frame = 0; frame < 3; ++frame) image = window.grabWindow();
  EXPECT_EQ(LiquidGlassLayer::liftedBackdropRenders, renders);
  delete view;
  delete content;
}
