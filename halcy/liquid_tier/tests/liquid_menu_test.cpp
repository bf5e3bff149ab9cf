// An open menu over a striped page, under a glass scope that asks for liquid glass: refracted
// liquid glass on the GPU scene graphs, the flat menu on the software scene graph and under
// flat glass. The page is a plane's backdrop, the menu outside of it, as in the app's overlay.

#include "halcy/context_menu/context_menu_region.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/glass/glass_channel.h"
#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/first_draw_warmup.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/menu_layer/menu_faces.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/menu_layer/menu_still.h"
#include "halcy/tests/quick_frames.h"

#include <QtGui/private/qrhi_p.h>
#include <QtQuick/private/qquickrectangle_p.h>
#include <QCoreApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type == QtWarningMsg || type == QtCriticalMsg) warnings << text;
        });
  }
  ~MenuWarningTrap() { qInstallMessageHandler(previous); }
};

// Red and blue stripes, kStripe px wide, red first.
bool redStripeAt(int x) {
  return (x / kStripe) % 2 == 0;
}

// Stripes of the two colours across a 400 × 420 page.
std::vector<QQuickRectangle*> addStripes(QQuickItem* page, QColor red, QColor blue) {
  std::vector<QQuickRectangle*> stripes;
  for (int x = 0; x < 400; x += kStripe) {
    auto* stripe = new QQuickRectangle(page);
    stripe->setColor(redStripeAt(x) ? red : blue);
    stripe->setPosition({double(x), 0});
    stripe->setSize({double(kStripe), 420});
    stripes.push_back(stripe);
  }
  return stripes;
}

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
    stripes = addStripes(page, QColor(230, 30, 30), QColor(30, 30, 230));
    plane->setBackdrop(page);
    still = new HalcyMenuStill(plane);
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

// A context menu lifted over a bright page, laid out as the app's frame lays out its overlay:
// the overlay is inside a plane whose backdrop holds the page, and its entries (the scrim, the
// lifted preview, the menu) lie outside that backdrop.
struct ContextMenuOverPage {
  QQuickWindow window;
  GlassPlane* plane;
  HalcyOverlay* overlay;
  HalcyContextMenuRegion* region;

  explicit ContextMenuOverPage(HalcyGlassTier tier) {
    window.resize(400, 420);
    window.setColor(Qt::white);
    halcyInstallLiquidTier(&window);
    auto* scope = new HalcyGlassScope(window.contentItem());
    scope->setSize({400, 420});
    scope->setPainter(GlassBuiltInPainter().copyWith(tier));
    plane = new GlassPlane(scope);
    plane->setSize({400, 420});
    overlay = new HalcyOverlay(plane);
    overlay->setSize({400, 420});
    auto* under = new QQuickItem(overlay);
    under->setSize({400, 420});
    plane->setBackdrop(under);
    auto* flights = new HalcyScope(under);
    flights->setSize({400, 420});
    // Pale stripes, so that the glass over them reads bright where nothing dims them.
    addStripes(flights, QColor(250, 236, 236), QColor(236, 236, 250));
    // Made apart: a region made inside a window cannot become a focus scope.
    region = new HalcyContextMenuRegion;
    region->setParent(flights);
    region->setParentItem(flights);
    region->setPosition({40, 40});
    region->setSize({120, 40});
    auto* face = new QQuickRectangle(region->contentItem());
    face->setColor(QColor(30, 140, 60));
    face->setSize({120, 40});
    region->setEntriesBuilder([]() -> HalcyMenuEntryList {
      HalcyMenuEntries items;
      for (const QString& title : {QStringLiteral("Pin"), QStringLiteral("Report")}) {
        items.push_back(std::make_shared<HalcyMenuItem>(title, std::nullopt, QString(),
                                                        HalcyMenuIconVisibility::automatic, true,
                                                        false, false, HalcyMenuState::off, [] {}));
      }
      return std::make_shared<const HalcyMenuEntries>(HalcyMenuEntries{
          std::make_shared<HalcyMenuSection>(std::move(items), QStringLiteral("Ada"))});
    });
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }));
  }

  HalcyMenuLayerView* menu() const { return overlay->findChild<HalcyMenuLayerView*>(); }
  QList<LiquidGlassLayer*> glassLayers() const {
    HalcyMenuLayerView* view = menu();
    return view ? view->findChildren<LiquidGlassLayer*>() : QList<LiquidGlassLayer*>{};
  }
  QRectF menuRect() const {
    HalcyMenuMotion* motion = region->driver().motion();
    return motion ? motion->rootBlob().rect : QRectF();
  }
  // The mean brightness along a short line, stripes and their edges alike.
  static double brightness(const QImage& image, int x0, int x1, int y) {
    double sum = 0;
    for (int x = x0; x < x1; ++x) sum += qGray(image.pixel(x, y));
    return sum / std::max(1, x1 - x0);
  }
  // How much brighter the glass inside the card is than the dimmed page beside it, along a
  // text-free line clear of the card's rim.
  double glassOverDimmedPage(const QImage& image) const {
    const QRectF card = menuRect();
    const int y = int(card.top() + card.height() / 2);
    const double glass = brightness(image, int(card.right()) - 90, int(card.right()) - 30, y);
    const double page = brightness(image, int(card.right()) + 24, int(card.right()) + 56, y);
    return glass - page;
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
    ASSERT_TRUE(runUntil(
        [&] {
          image = liquid.window.grabWindow();
          return liquid.still->menuMotion()->rootBlob().rect.width() > 200;
        },
        kMenuPixelWaitMs));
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
  ASSERT_TRUE(runUntil(
      [&] {
        image = liquid.window.grabWindow();
        contrast = liquid.stripeContrast(image);
        return contrast > 60;
      },
      kMenuPixelWaitMs))
      << contrast;
  const QRectF menu = liquid.still->menuMotion()->rootBlob().rect;
  const QColor inside = image.pixelColor(int(menu.right()) - 60, int(menu.top() + 30));
  EXPECT_GT(inside.green(), 40) << inside.name().toStdString();  // the tint, not bare stripes
  // The glass body casts its own shadow, fainter than the flat look's (black at 20/255, 4 px
  // down, blur 16): the surfaces carry none of the menu look's, and no sprite doubles it while
  // the menu grows.
  EXPECT_GT(liquid.shadowBelow(image), 4);
  HalcyMenuLayerView* layer = liquid.still->layer();
  auto* host = layer->findChild<HalcyGlassHost*>();
  ASSERT_TRUE(host && host->channel());
  for (const HalcyGlassSurface& surface : host->channel()->frame()->surfaces()) {
    EXPECT_FALSE(surface.shadows.has_value());
  }
  liquid.still->setTime(0.1);
  liquid.window.grabWindow();
  EXPECT_FALSE(layer->movingShadow().shown());
  liquid.still->setTime(1);
  liquid.window.grabWindow();
  // Outside the menu the page is as it is.
  ASSERT_LT(menu.right(), 380);
  EXPECT_EQ(image.pixelColor(392, 410),
            redStripeAt(392) ? QColor(230, 30, 30) : QColor(30, 30, 230));

  // The page under the resting menu is captured again only when it changes: not for frames that
  // change nothing, nor for a new highlight in the menu's rows.
  const auto settled = [&] {
    int last = -1;
    return runUntil(
        [&] {
          liquid.window.grabWindow();
          return std::exchange(last, LiquidGlassLayer::backdropCaptureRenders.load()) ==
                 LiquidGlassLayer::backdropCaptureRenders.load();
        },
        kMenuPixelWaitMs);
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
  ASSERT_TRUE(runUntil(
      [&] {
        image = flat.window.grabWindow();
        return flat.still->menuMotion()->rootBlob().rect.width() > 200;
      },
      kMenuPixelWaitMs));
  EXPECT_TRUE(flat.glassLayers().isEmpty());
  EXPECT_LT(std::abs(flat.stripeContrast(image)), contrast / 3);
  EXPECT_GT(flat.shadowBelow(image), 8);
  EXPECT_TRUE(MenuWarningTrap::warnings.isEmpty())
      << MenuWarningTrap::warnings.join(u'\n').toStdString();
}

TEST(HalcyMenuOnLiquidGlass, AContextMenuBendsTheScrimAndPreviewUnderItNotTheUndimmedPage) {
  MenuWarningTrap trap;
  ContextMenuOverPage liquid(HalcyGlassTier::liquid);
  if (!gpuScene(liquid.window)) GTEST_SKIP() << "liquid glass needs a GPU scene graph";
  // The menu's glass turns liquid once the tier has loaded, after the window's first frame.
  liquid.region->open();
  ASSERT_TRUE(runUntil([&] { return !liquid.glassLayers().isEmpty(); }, kMenuPixelWaitMs));
  QImage image;
  const auto settled = [&] {
    int last = -1;
    return runUntil(
        [&] {
          image = liquid.window.grabWindow();
          const int renders =
              LiquidGlassLayer::backdropCaptureRenders + LiquidGlassLayer::liftedBackdropRenders;
          return liquid.menuRect().width() > 200 && std::exchange(last, renders) == renders;
        },
        kMenuPixelWaitMs);
  };
  ASSERT_TRUE(settled());
  const QRectF card = liquid.menuRect();
  ASSERT_LT(card.right() + 56, 400);
  // What the body's glass reads beneath it: the flight's scrim and lifted preview over the page.
  LiquidGlassLayer* body = liquid.glassLayers().front();
  EXPECT_EQ(body->read(), LiquidGlassLayer::Read::Own);
  const auto& beneath = body->paintedBeneath();
  EXPECT_TRUE(std::any_of(beneath.begin(), beneath.end(), [](const QPointer<QQuickItem>& item) {
    return item && item->objectName() == QStringLiteral("halcyScrim");
  }));
  EXPECT_TRUE(std::any_of(beneath.begin(), beneath.end(), [](const QPointer<QQuickItem>& item) {
    return item && item->objectName() == QStringLiteral("contextMenuPreview");
  }));
  // The scrim dims the page beside the card; the glass shows that dimmed page, lifted by the
  // light material's tint, and not the page as it is without the scrim (about 35 brighter).
  const double page = ContextMenuOverPage::brightness(
      image, int(card.right()) + 24, int(card.right()) + 56, int(card.center().y()));
  EXPECT_LT(page, 215);
  EXPECT_LT(liquid.glassOverDimmedPage(image), 18) << page;

  // At rest nothing under the menu is captured or composed again.
  const int captures = LiquidGlassLayer::backdropCaptureRenders;
  const int composed = LiquidGlassLayer::liftedBackdropRenders;
  for (int i = 0; i < 4; ++i) liquid.window.grabWindow();
  EXPECT_EQ(LiquidGlassLayer::backdropCaptureRenders, captures);
  EXPECT_EQ(LiquidGlassLayer::liftedBackdropRenders, composed);

  // Flat glass: the card covers the dimmed page as before, with no glass layer.
  ContextMenuOverPage flat(HalcyGlassTier::flat);
  flat.region->open();
  ASSERT_TRUE(runUntil(
      [&] {
        image = flat.window.grabWindow();
        return flat.menu() && flat.menuRect().width() > 200;
      },
      kMenuPixelWaitMs));
  EXPECT_TRUE(flat.glassLayers().isEmpty());
  EXPECT_TRUE(MenuWarningTrap::warnings.isEmpty())
      << MenuWarningTrap::warnings.join(u'\n').toStdString();
}

namespace {

constexpr char kRimChild[] = "HALCY_RIM_CHILD";

// A menu growing out of a button over a page of one colour, well into its open: its body and the
// button's are one piece of glass, drawn from their fused field.
struct FusingMenu : StripedMenu {
  FusingMenu() : StripedMenu(HalcyGlassTier::liquid) {
    // With optics, as on a GPU: the software rasteriser here would draw the outline without.
    halcyGlassPlatform().softwareRasteriser = [] { return false; };
    for (QQuickRectangle* stripe : stripes) stripe->setColor(QColor(40, 60, 90));
    still->setSourceRect({200, 20, 44, 44});
  }
};

// Where the body's bottom rim crosses halfway from the page to the glass, column by column
// across the middle of the body, in device pixels below the window's top (sub-pixel).
std::vector<double> bottomRim(const QImage& image, const QRectF& body) {
  const double dpr = image.devicePixelRatio();
  const auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
  const double half =
      (grey(2, 2) + grey(int(body.center().x() * dpr), int((body.bottom() - 24) * dpr))) / 2.0;
  std::vector<double> rim;
  for (int x = int((body.left() + body.width() * 0.2) * dpr);
       x < int((body.right() - body.width() * 0.2) * dpr); ++x) {
    for (int y = int((body.bottom() + 10) * dpr); y > int((body.bottom() - 40) * dpr); --y) {
      const int below = grey(x, y), above = grey(x, y - 1);
      if (below < half && above >= half) {
        rim.push_back(y - (half - below) / double(above - below));
        break;
      }
    }
  }
  return rim;
}

// The largest distance of a rim point from the parabola fitted to it and its neighbours within
// `reach` columns: a smooth rim stays within a fraction of a pixel, one stepping on a grid
// jumps away from it at every step.
double largestStep(const std::vector<double>& rim, int reach) {
  double worst = 0;
  for (std::size_t i = reach; i + reach < rim.size(); ++i) {
    // Least squares over t = -reach … reach: y = c0 + c1 t + c2 t².
    double s0 = 0, s2 = 0, s4 = 0, y0 = 0, y1 = 0, y2 = 0;
    for (int j = -reach; j <= reach; ++j) {
      const double t = j, y = rim[i + j];
      s0 += 1, s2 += t * t, s4 += t * t * t * t;
      y0 += y, y1 += t * y, y2 += t * t * y;
    }
    const double c2 = (s0 * y2 - s2 * y0) / (s0 * s4 - s2 * s2);
    const double c0 = (y0 - c2 * s2) / s0;
    (void)y1;
    worst = std::max(worst, std::abs(rim[i] - c0));
  }
  return worst;
}

}  // namespace

// One pixel ratio in a process of its own (Qt takes its scale factor when it starts): run by the
// case below.
TEST(HalcyMenuOnLiquidGlassRim, IsSmoothAtThisPixelRatio) {
  if (!qEnvironmentVariableIsSet(kRimChild)) GTEST_SKIP() << "run by the case below";
  MenuWarningTrap trap;
  FusingMenu menu;
  ASSERT_TRUE(gpuScene(menu.window));
  ASSERT_TRUE(runUntil([&] { return halcyLiquidCapability().value(); }, kMenuPixelWaitMs));
  menu.still->setTime(0.12);
  HalcyMenuMotion* motion = menu.still->menuMotion();
  // Fused (the field's step is its largest, 6 px) and the button still apart from the rim below.
  ASSERT_GE(motion->fusionRadius(), 18);
  ASSERT_TRUE(runUntil([&] { return !menu.still->findChildren<LiquidGlassLayer*>().isEmpty(); },
                       kMenuPixelWaitMs));
  QImage image, before;
  ASSERT_TRUE(runUntil(
      [&] {
        before = image;
        image = menu.window.grabWindow().convertToFormat(QImage::Format_RGB32);
        return !image.isNull() && image == before;
      },
      kMenuPixelWaitMs));
  const double dpr = image.devicePixelRatio();
  EXPECT_DOUBLE_EQ(dpr, qEnvironmentVariable(kRimChild).toDouble());
  const std::vector<double> rim = bottomRim(image, motion->rootBlob().rect);
  ASSERT_GT(rim.size(), std::size_t(80 * dpr));
  EXPECT_LT(largestStep(rim, int(std::round(5 * dpr))), 0.6);
  EXPECT_TRUE(MenuWarningTrap::warnings.isEmpty())
      << MenuWarningTrap::warnings.join(u'\n').toStdString();
}

TEST(HalcyMenuOnLiquidGlass, AFusingMenusRimIsSmoothAtOneAndAHalfAndTwiceThePixelRatio) {
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen"))
    GTEST_SKIP() << "liquid glass needs a GPU scene graph";
  for (const char* scale : {"1", "1.5", "2"}) {
    SCOPED_TRACE(scale);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRimChild), QString::fromLatin1(scale));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HalcyMenuOnLiquidGlassRim.*")});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString log = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[  PASSED  ] 1 test"))) << log.toStdString();
  }
}

// While the menu fuses with its button its outline carries optics (a field the glass is drawn
// from) where the painter shades outlines, and none on flat glass. The page under it is captured
// when the menu's glass first needs it, and again only when the page changes: not as the body
// grows over more of it, nor as the fused field takes over from the two blobs and hands back to
// the menu's (each a new glass layer).
TEST(HalcyMenuOnLiquidGlass, AnOpeningMenuShadesItsOutlineAndCapturesThePageOnce) {
  MenuWarningTrap trap;
  FusingMenu menu;
  if (!gpuScene(menu.window)) GTEST_SKIP() << "liquid glass needs a GPU scene graph";
  ASSERT_TRUE(runUntil([&] { return halcyLiquidCapability().value(); }, kMenuPixelWaitMs));
  // The window's first-draw warm-up done first: its pieces, mounted whenever the window rests,
  // would read the same page.
  HalcyFirstDrawWarmup* warmup = HalcyFirstDrawWarmup::of(&menu.window);
  ASSERT_TRUE(warmup);
  warmup->setProgramIdle(std::chrono::milliseconds(20));
  ASSERT_TRUE(runUntil([&] { return warmup->finished(); }, 60000));
  // At rest, then opened again from the start, frame by frame to rest.
  menu.still->setTime(2);
  ASSERT_TRUE(runUntil([&] { return !menu.still->findChildren<LiquidGlassLayer*>().isEmpty(); },
                       kMenuPixelWaitMs));
  menu.window.grabWindow();
  menu.still->setTime(0);
  menu.window.grabWindow();
  const int before = LiquidGlassLayer::backdropCaptureRenders;
  auto* host = menu.still->layer()->findChild<HalcyGlassHost*>();
  ASSERT_TRUE(host);
  int fusedFrames = 0;
  for (int frame = 1; frame <= 90; ++frame) {
    menu.still->setTime(frame / 60.0);
    menu.window.grabWindow();
    if (menu.still->menuMotion()->fusionRadius() < 1) continue;
    ++fusedFrames;
    const HalcyGlassOutlinePtr& outline = host->channel()->frame()->outline();
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->field) << frame;
  }
  EXPECT_GT(fusedFrames, 5);
  EXPECT_LE(LiquidGlassLayer::backdropCaptureRenders - before, 1);

  // On a software rasteriser the same open carries none.
  halcyGlassPlatform().softwareRasteriser = [] { return true; };
  menu.still->setTime(0.12);
  menu.window.grabWindow();
  ASSERT_GE(menu.still->menuMotion()->fusionRadius(), 1);
  ASSERT_TRUE(host->channel()->frame()->outline());
  EXPECT_FALSE(host->channel()->frame()->outline()->field);

  StripedMenu flat(HalcyGlassTier::flat);
  flat.still->setTime(0.12);
  ASSERT_GE(flat.still->menuMotion()->fusionRadius(), 1);
  flat.window.grabWindow();
  auto* flatHost = flat.still->layer()->findChild<HalcyGlassHost*>();
  ASSERT_TRUE(flatHost && flatHost->channel());
  ASSERT_TRUE(flatHost->channel()->frame()->outline());
  EXPECT_FALSE(flatHost->channel()->frame()->outline()->field);
  EXPECT_TRUE(MenuWarningTrap::warnings.isEmpty())
      << MenuWarningTrap::warnings.join(u'\n').toStdString();
}

TEST(HalcyLiquidTier, TellsASoftwareRasteriserByItsDevice) {
  struct Case {
    QRhiDriverInfo::DeviceType type;
    const char* name;
    bool software;
  };
  const Case cases[] = {
      {QRhiDriverInfo::CpuDevice, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {QRhiDriverInfo::UnknownDevice,
       "Mesa llvmpipe (LLVM 15.0.6, 256 bits) 4.5 (Core Profile) Mesa 22.3.6", true},
      {QRhiDriverInfo::UnknownDevice, "VMware, Inc. softpipe 3.3 (Core Profile)", true},
      {QRhiDriverInfo::DiscreteDevice, "AMD Radeon RX 6600 (RADV NAVI23)", false},
      {QRhiDriverInfo::UnknownDevice, "Intel Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
  };
  for (const Case& c : cases) {
    QRhiDriverInfo driver;
    driver.deviceType = c.type;
    driver.deviceName = c.name;
    EXPECT_EQ(halcyIsSoftwareRasteriser(driver), c.software) << c.name;
  }
}
