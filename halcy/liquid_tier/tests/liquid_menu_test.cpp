// An open menu over a striped page, under a glass scope that asks for liquid glass: refracted
// liquid glass on the GPU scene graphs, the flat menu on the software scene graph and under
// flat glass. The page is a plane's backdrop, the menu outside of it, as in the app's overlay.

#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/menu_layer/menu_still.h"
#include "halcy/src/widgets/glass_scope.h"
#include "halcy/tests/quick_frames.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQuick/private/qquickrectangle_p.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

constexpr int kMenuPixelWaitMs = 15000;
constexpr int kStripe = 16;

// Warnings of the scene graph and of the programs fail the check.
struct MenuWarningTrap {
  static inline QStringList warnings;
  QtMessageHandler previous;
  MenuWarningTrap() {
    warnings.clear();
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg || type == QtCriticalMsg) warnings << text;
    });
  }
  ~MenuWarningTrap() { qInstallMessageHandler(previous); }
};

// Red and blue stripes, kStripe px wide, red first.
bool redStripeAt(int x) { return (x / kStripe) % 2 == 0; }

struct StripedMenu {
  QQuickWindow window;
  HalcyGlassScope* scope;
  GlassPlane* plane;
  HalcyMenuStill* still;
  std::vector<QQuickRectangle*> stripes;

  explicit StripedMenu(HalcyGlassTier tier) {
    window.resize(400, 420);
    window.setColor(Qt::white);
    halcyInstallLiquidTier(&window);
    scope = new HalcyGlassScope(window.contentItem());
    scope->setSize({400, 420});
    scope->setPainter(GlassBuiltInPainter().copyWith(tier));
    plane = new GlassPlane(scope);
    plane->setSize({400, 420});
    auto* page = new QQuickItem(plane);
    page->setSize({400, 420});
    for (int x = 0; x < 400; x += kStripe) {
      auto* stripe = new QQuickRectangle(page);
      stripe->setColor(redStripeAt(x) ? QColor(230, 30, 30) : QColor(30, 30, 230));
      stripe->setPosition({double(x), 0});
      stripe->setSize({double(kStripe), 420});
      stripes.push_back(stripe);
    }
    plane->setBackdrop(page);
    still = new HalcyMenuStill;
    still->setParentItem(plane);
    still->setSize({400, 420});
    still->setEntries({QVariantMap{{"title", "Reply"}}, QVariantMap{{"title", "Forward"}},
                       QVariantMap{{"title", "Copy link"}}, QVariantMap{{"title", "Pin"}}});
    still->setSourceRect({20, 20, 44, 44});
    still->setTime(1);
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }));
  }

  // Every glass layer the menu's glass is drawn with.
  QList<LiquidGlassLayer*> glassLayers() const { return still->findChildren<LiquidGlassLayer*>(); }

  // How far red and blue stripes still differ along a text-free line inside the card: the mean
  // red minus blue over red stripes less that over blue stripes.
  double stripeContrast(const QImage& image) const {
    const QRectF menu = still->menuMotion()->rootBlob().rect;
    const int y = int(menu.top() + 30);
    double red = 0, blue = 0;
    int reds = 0, blues = 0;
    // Right of the short titles and clear of the refraction band along the edge.
    for (int x = int(menu.right()) - 110; x < int(menu.right()) - 30; ++x) {
      // Only the middles of the stripes: the frost softens their edges.
      if (x % kStripe < 4 || x % kStripe >= kStripe - 4) continue;
      const QColor c = image.pixelColor(x, y);
      (redStripeAt(x) ? red : blue) += c.red() - c.blue();
      ++(redStripeAt(x) ? reds : blues);
    }
    return red / std::max(1, reds) - blue / std::max(1, blues);
  }

  // How much the card's shadow darkens a red stripe just below it.
  int shadowBelow(const QImage& image) const {
    const QRectF menu = still->menuMotion()->rootBlob().rect;
    const int x = int(menu.center().x()) / (2 * kStripe) * (2 * kStripe) + kStripe / 2;
    return image.pixelColor(x, 410).red() - image.pixelColor(x, int(menu.bottom()) + 7).red();
  }
};

bool gpuScene(QQuickWindow& window) {
  return QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
}

}  // namespace

TEST(HalcyMenuOnLiquidGlass, RefractsThePageUnderItsBodyAndStaysFlatWithoutLiquidGlass) {
  MenuWarningTrap trap;
  StripedMenu liquid(HalcyGlassTier::liquid);
  const bool gpu = gpuScene(liquid.window);
  QImage image;
  if (!gpu) {
    // No liquid glass on the software scene graph: the menu's glass stays flat.
    ASSERT_TRUE(runUntil([&] {
      image = liquid.window.grabWindow();
      return liquid.still->menuMotion()->rootBlob().rect.width() > 200;
    }, kMenuPixelWaitMs));
    EXPECT_TRUE(liquid.glassLayers().isEmpty());
    EXPECT_NEAR(liquid.stripeContrast(image), 0, 40);
    return;
  }
  // Liquid glass loads after the window's first frame; then the menu's body is a glass layer
  // that reads its own capture of the page.
  ASSERT_TRUE(runUntil([&] { return !liquid.glassLayers().isEmpty(); }, kMenuPixelWaitMs));
  for (LiquidGlassLayer* layer : liquid.glassLayers()) {
    EXPECT_EQ(layer->read(), LiquidGlassLayer::Read::Own);
  }
  // Through the glass the stripes show, softened by its frost and tinted by the menu's light
  // material, which lifts both towards white.
  double contrast = 0;
  ASSERT_TRUE(runUntil([&] {
    image = liquid.window.grabWindow();
    contrast = liquid.stripeContrast(image);
    return contrast > 60;
  }, kMenuPixelWaitMs)) << contrast;
  const QRectF menu = liquid.still->menuMotion()->rootBlob().rect;
  const QColor inside = image.pixelColor(int(menu.right()) - 60, int(menu.top() + 30));
  EXPECT_GT(inside.green(), 40) << inside.name().toStdString();  // the tint, not bare stripes
  EXPECT_GT(liquid.shadowBelow(image), 8);
  // Outside the menu the page is as it is.
  ASSERT_LT(menu.right(), 380);
  EXPECT_EQ(image.pixelColor(392, 410), redStripeAt(392) ? QColor(230, 30, 30) : QColor(30, 30, 230));

  // The page under the resting menu is captured again only when it changes: not for frames that
  // change nothing, nor for a new highlight in the menu's rows.
  const auto settled = [&] {
    int last = -1;
    return runUntil([&] {
      liquid.window.grabWindow();
      return std::exchange(last, LiquidGlassLayer::backdropCaptureRenders.load()) ==
             LiquidGlassLayer::backdropCaptureRenders.load();
    }, kMenuPixelWaitMs);
  };
  ASSERT_TRUE(settled());
  const int renders = LiquidGlassLayer::backdropCaptureRenders;
  for (int i = 0; i < 3; ++i) liquid.window.grabWindow();
  liquid.still->setHighlightRow(2);
  for (int i = 0; i < 3; ++i) liquid.window.grabWindow();
  EXPECT_EQ(LiquidGlassLayer::backdropCaptureRenders, renders);
  liquid.stripes.front()->setColor(Qt::green);
  ASSERT_TRUE(settled());
  EXPECT_GT(LiquidGlassLayer::backdropCaptureRenders, renders);

  // The same menu under flat glass: the card hides the stripes, as before.
  StripedMenu flat(HalcyGlassTier::flat);
  ASSERT_TRUE(runUntil([&] {
    image = flat.window.grabWindow();
    return flat.still->menuMotion()->rootBlob().rect.width() > 200;
  }, kMenuPixelWaitMs));
  EXPECT_TRUE(flat.glassLayers().isEmpty());
  EXPECT_LT(std::abs(flat.stripeContrast(image)), contrast / 3);
  EXPECT_GT(flat.shadowBelow(image), 8);
  EXPECT_TRUE(MenuWarningTrap::warnings.isEmpty())
      << MenuWarningTrap::warnings.join(u'\n').toStdString();
}
