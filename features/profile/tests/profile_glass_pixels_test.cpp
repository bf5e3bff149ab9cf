// The real app on OpenGL, signed in, narrow: choosing Liquid glass on the appearance page
// turns the floating tab bar's glass liquid once the liquid probe has answered (its pixels
// change), and a menu's glass in the frame's overlay too; choosing Flat again brings the flat
// bar back, and Automatic chooses liquid here.
// On liquid glass, the bar's lens lifted by a held press shows the tab under it magnified, and
// its resting platter is gone; a library card's menu opens on liquid glass over the page, and on
// flat glass again once Flat is chosen; in the light theme it casts its shadow over the page.

#include "core/app/theme/app_theme.h"
#include "core/app/theme/app_theme_context.h"
#include "core/app/theme/theme_state_controller.h"
#include "features/profile/data/portal_file_chooser.h"
#include "features/profile/tests/signed_in_app.h"
#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/tab_bar/tab_bar.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::run;

namespace {

// llvmpipe on a loaded machine draws slowly.
constexpr int kWaitMs = 20000;

struct GlassApp : lyrette::testing::SignedInApp {
  // The profile's appearance page, where the control style is chosen; true once it shows.
  bool openAppearance() {
    showProfile();
    click("door-profileAppearance");
    return QTest::qWaitFor([&] { return find("appearanceContent") != nullptr; });
  }
  // The window's picture once two grabs in a row agree.
  void settledPicture(QImage& picture) {
    QImage before;
    const auto still = [&] {
      before = picture;
      picture = window().grabWindow();
      return !picture.isNull() && picture == before;
    };
    QTRY_VERIFY_WITH_TIMEOUT(still(), kWaitMs);
  }
  // The floating tab bar as the window shows it now.
  QImage tabBar() {
    QQuickItem* bar = find("shellTabBar");
    if (!bar) return {};
    const QRect rect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).toRect();
    return window().grabWindow().copy(rect);
  }
  // Glass hosts under the tab bar that draw liquid views.
  int liquidHosts() {
    QQuickItem* bar = find("shellTabBar");
    int liquid = 0;
    if (bar) {
      for (auto* host : bar->findChildren<halcy::HalcyGlassHost*>())
        liquid += host->liquidView() != nullptr;
    }
    return liquid;
  }
};

// Pixels whose colour differs by more than a rounding step.
int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
          std::abs(qBlue(p) - qBlue(q)) > 6)
        ++count;
    }
  }
  return count;
}

// Pixels of a that match no pixel of b at their place or one pixel around it.
int differingBeyondAPixel(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  const auto close = [](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) <= 6 && std::abs(qGreen(p) - qGreen(q)) <= 6 &&
           std::abs(qBlue(p) - qBlue(q)) <= 6;
  };
  int count = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy) {
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          matched = y.rect().contains(col + dx, row + dy) &&
                    close(x.pixel(col, row), y.pixel(col + dx, row + dy));
        }
      }
      count += !matched;
    }
  }
  return count;
}

// Every glass host in the item tree below the item.
std::vector<halcy::HalcyGlassHost*> glassHosts(QQuickItem* item) {
  std::vector<halcy::HalcyGlassHost*> hosts;
  if (auto* host = qobject_cast<halcy::HalcyGlassHost*>(item)) hosts.push_back(host);
  for (QQuickItem* child : item->childItems()) {
    const auto below = glassHosts(child);
    hosts.insert(hosts.end(), below.begin(), below.end());
  }
  return hosts;
}

// Every item named so in the item tree below the item.
QList<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name) {
  QList<QQuickItem*> found;
  if (item->objectName() == name) found << item;
  for (QQuickItem* child : item->childItems()) found << itemsNamed(child, name);
  return found;
}

// A menu's glass in the frame's overlay, over the page's bare ground below its last card.
halcy::HalcyGlassLayer* overlayMenuGlass(GlassApp& app) {
  auto* glass = new halcy::HalcyGlassLayer;
  glass->setParentItem(app.find("frameOverlay"));
  glass->setPosition({16, 650});
  glass->setSize({160, 60});
  glass->setSurfaces({QVariantMap{{"kind", "menu"},
                                  {"width", 160},
                                  {"height", 60},
                                  {"radius", 24},
                                  {"color", QColor(255, 255, 255, 200)}}});
  return glass;
}

// The open menu's layer in the frame's overlay, or none.
halcy::HalcyMenuLayerView* openMenuLayer(GlassApp& app) {
  QQuickItem* overlay = app.find("frameOverlay");
  const auto layers = overlay ? overlay->findChildren<halcy::HalcyMenuLayerView*>()
                              : QList<halcy::HalcyMenuLayerView*>();
  return layers.isEmpty() ? nullptr : layers.front();
}

// The liquid glass layers drawing the open menu's body.
QList<halcy::LiquidGlassLayer*> menuGlassLayers(halcy::HalcyMenuLayerView* menu) {
  return menu ? menu->findChildren<halcy::LiquidGlassLayer*>() : QList<halcy::LiquidGlassLayer*>();
}

double lightness(QColor colour) {
  return 0.2126 * colour.red() + 0.7152 * colour.green() + 0.0722 * colour.blue();
}

// The horizontal run from the first to the last dark pixel (a label's ink on light glass) in
// the rectangle, or 0.
int inkExtent(const QImage& image, const QRect& rect) {
  int first = -1, last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      if (!image.rect().contains(x, y) || lightness(image.pixelColor(x, y)) > 110) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

}  // namespace

class ProfileGlassPixelsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void liquidGlassFromTheAppearancePageAndBack() {
    GlassApp app;
    QVERIFY(app.mounted);
    QVERIFY(QSGRendererInterface::isApiRhiBased(app.window().rendererInterface()->graphicsApi()));
    app.resize(480);
    app.showProfile();
    QTRY_VERIFY(app.find("shellTabBar") && app.find("shellTabBar")->isVisible());
    app.click("door-profileAppearance");
    QTRY_VERIFY(app.find("appearanceContent"));

    // The default is flat, and flat asks nothing of the liquid renderer.
    Dependencies& dependencies = app.dependencies();
    QCOMPARE(dependencies.themeController.get()->state().glass, AppGlassMode::flat);
    QCOMPARE(app.liquidHosts(), 0);
    // The page slides in behind the bar, which blurs it: the flat picture is taken at rest.
    QImage flat;
    const auto settled = [&] {
      const QImage before = flat;
      flat = app.tabBar();
      return !flat.isNull() && flat == before;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kWaitMs);

    app.click("glass-1");
    QTRY_COMPARE(dependencies.themeController.get()->state().glass, AppGlassMode::liquid);
    QTRY_VERIFY_WITH_TIMEOUT(halcy::halcyLiquidCapability().isResolved(), kWaitMs);
    QVERIFY2(halcy::halcyLiquidCapability().value(),
             qPrintable(halcy::halcyLiquidCapability().failureReason().value_or(QString())));
    QTRY_VERIFY_WITH_TIMEOUT(app.liquidHosts() > 0, kWaitMs);
    // Glass with a plane's backdrop to refract turns liquid; glass without one stays flat rather
    // than drawing nothing.
    int readable = 0;
    for (auto* host : glassHosts(app.window().contentItem())) {
      if (!host->isVisible() || !host->channel()) continue;
      const bool liquid = halcy::halcyLiquidBackdropReadable(host);
      readable += liquid;
      QTRY_COMPARE_WITH_TIMEOUT(host->liquidView() != nullptr, liquid, kWaitMs);
    }
    QVERIFY(readable > 0);
    // Glass in the frame's overlay, where menus and flights open, reads what lies under the
    // overlay: a menu's glass captures it for itself.
    auto* overlayGlass = overlayMenuGlass(app);
    QVERIFY(halcy::halcyLiquidBackdropReadable(overlayGlass));
    QTRY_VERIFY_WITH_TIMEOUT(overlayGlass->liquidView(), kWaitMs);
    auto* overlayLayer = overlayGlass->liquidView()->findChild<halcy::LiquidGlassLayer*>();
    QVERIFY(overlayLayer);
    QCOMPARE(overlayLayer->read(), halcy::LiquidGlassLayer::Read::Own);
    delete overlayGlass;
    // A sheet's card is the backdrop of the glass standing on it.
    QQmlComponent sheet(qmlEngine(app.find("frameOverlay")));
    sheet.setData(
        "import QtQuick\n"
        "import Halcy\n"
        "import Lyrette.Core\n"
        "AppSheetCard {\n"
        "    width: 240; height: 120\n"
        "    HalcyGlassLayer {\n"
        "        objectName: \"sheetGlass\"; width: 120; height: 44\n"
        "        surfaces: [{ kind: \"button\", width: 120, height: 44, radius: 22, color: "
        "\"#d9ffffff\" }]\n"
        "    }\n"
        "}\n",
        QUrl(QStringLiteral("qrc:/sheet-glass.qml")));
    std::unique_ptr<QObject> card(sheet.create(qmlContext(app.find("frameOverlay"))));
    QVERIFY2(card, qPrintable(sheet.errorString()));
    qobject_cast<QQuickItem*>(card.get())->setParentItem(app.find("frameOverlay"));
    auto* onSheet = card->findChild<halcy::HalcyGlassHost*>(QStringLiteral("sheetGlass"));
    QVERIFY(onSheet);
    QVERIFY(halcy::halcyLiquidBackdropReadable(onSheet));
    QTRY_VERIFY_WITH_TIMEOUT(onSheet->liquidView(), kWaitMs);
    card.reset();
    // Menus and flights open in the frame's overlay, under the same liquid painter.
    const halcy::GlassBuiltInPainter* overlayPainter =
        halcy::HalcyGlassScope::maybeOf(app.find("frameOverlay"));
    QVERIFY(overlayPainter);
    QCOMPARE(overlayPainter->effectiveTier(), halcy::HalcyGlassTier::liquid);
    // The bar looks different on liquid glass. Over the dark page its tinted body comes close
    // to the flat fill; the rim and the light on the glass are what set it apart.
    const int area = flat.width() * flat.height();
    QTRY_VERIFY2_WITH_TIMEOUT(differing(app.tabBar(), flat) > area / 20,
                              qPrintable(QString::number(differing(app.tabBar(), flat))), kWaitMs);
    const int liquid = differing(app.tabBar(), flat);

    app.click("glass-0");
    QTRY_COMPARE(dependencies.themeController.get()->state().glass, AppGlassMode::flat);
    QTRY_COMPARE(app.liquidHosts(), 0);
    // The flat bar blurs the live page behind it, so a few pixels may differ from the first.
    QTRY_VERIFY2_WITH_TIMEOUT(differing(app.tabBar(), flat) < liquid / 8,
                              qPrintable(QString::number(differing(app.tabBar(), flat))), kWaitMs);

    // Automatic: this device (OpenGL on llvmpipe, mipmapped framebuffers) takes liquid glass.
    app.click("glass-2");
    QTRY_COMPARE(dependencies.themeController.get()->state().glass, AppGlassMode::automatic);
    QTRY_VERIFY_WITH_TIMEOUT(app.liquidHosts() > 0, kWaitMs);
  }

  void liftedLensMagnifiesTheTabUnderItAndItsPlatterGoes() {
    GlassApp app;
    QVERIFY(app.mounted);
    app.resize(480);
    QVERIFY(app.openAppearance());
    const auto settledPicture = [&](QImage& picture) { app.settledPicture(picture); };
    // Light: dark labels on light glass.
    app.click("themeMode-1");
    auto* bar = qobject_cast<halcy::HalcyTabBar*>(app.find("tabBar"));
    QVERIFY(bar);
    // The page's ground, well to the side of the bar.
    const QRect barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).toRect();
    const QPoint aside(3, barRect.bottom() + 3);
    app.click("glass-1");
    QTRY_VERIFY_WITH_TIMEOUT(app.liquidHosts() > 0, kWaitMs);
    const halcy::HalcyLensMotion* lens = bar->model().lens();
    QVERIFY(lens);
    // The lens came over from the tab shown before: it rests where the picture is read.
    QTRY_VERIFY_WITH_TIMEOUT(bar->motionSettled(), kWaitMs);
    const QRect lensRect = bar->mapRectToScene(bar->lensShape().outerRect()).toRect();
    // Above the tab's glyph, inside the lens.
    const QPoint platterPoint(lensRect.center().x(), lensRect.top() + 3);
    QImage rest;
    settledPicture(rest);
    const double page = lightness(rest.pixelColor(aside));
    // The page's back button floats over the page's ground: light glass over the light page,
    // as the glass would not be over a capture of the page's see-through body alone.
    QQuickItem* back = nullptr;
    for (QQuickItem* item : itemsNamed(app.window().contentItem(), "glassButton")) {
      if (item->isVisible()) back = item;
    }
    QVERIFY(back);
    QVERIFY(halcy::halcyLiquidBackdropReadable(back->findChild<halcy::HalcyGlassHost*>()));
    const QPointF backCentre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
    const double backGlass = lightness(rest.pixelColor((backCentre + QPointF(-15, 0)).toPoint()));
    // The button's face is the theme's surface container, a shade under the page.
    const double face =
        std::min(page, lightness(AppThemeContext::themeOf(back)->scheme.surfaceContainerColor()));
    QVERIFY2(
        backGlass > face - 12,
        qPrintable(
            QStringLiteral("page %1, face %2, back button %3").arg(page).arg(face).arg(backGlass)));
    // So does a menu's glass in the frame's overlay, over a capture of what lies under the
    // overlay, the window's ground included.
    std::unique_ptr<halcy::HalcyGlassLayer> menuGlass(overlayMenuGlass(app));
    QTRY_VERIFY_WITH_TIMEOUT(menuGlass->liquidView(), kWaitMs);
    QImage withMenu;
    settledPicture(withMenu);
    const double menuGlassLight = lightness(withMenu.pixelColor(
        menuGlass->mapToScene(QPointF(menuGlass->width() - 20, menuGlass->height() / 2))
            .toPoint()));
    QVERIFY2(menuGlassLight > page - 12,
             qPrintable(QStringLiteral("page %1, menu glass %2").arg(page).arg(menuGlassLight)));
    menuGlass.reset();
    settledPicture(rest);
    const int restExtent = inkExtent(rest, lensRect);
    QVERIFY2(restExtent > 10, qPrintable(QString::number(restExtent)));

    // A held press on the shown tab lifts the lens over it.
    const QPoint centre = bar->mapToScene(bar->tabCenter(bar->lensIndex())).toPoint();
    QTest::mousePress(&app.window(), Qt::LeftButton, {}, centre);
    QTRY_VERIFY_WITH_TIMEOUT(lens->lift() > 0.99, kWaitMs);
    QImage lifted;
    settledPicture(lifted);
    const double squeeze = lens->chrome().scaleX;
    const int liftedExtent = inkExtent(lifted, lensRect.adjusted(-12, 0, 12, 0));
    QTest::mouseRelease(&app.window(), Qt::LeftButton, {}, centre);
    // Through the lifted glass the tab shows magnified by about 1.16 (the copy is grown by the
    // glass's backdrop shrink, which the glass takes back); the bar's own squeeze is taken out.
    QVERIFY2(liftedExtent > restExtent * squeeze * 1.04,
             qPrintable(QStringLiteral("%1 at rest, %2 lifted, squeeze %3")
                            .arg(restExtent)
                            .arg(liftedExtent)
                            .arg(squeeze)));
    // Fully glass, the lens has no platter: where its shade was, the glass shows lighter.
    const double platter = lightness(rest.pixelColor(platterPoint));
    const double glass = lightness(lifted.pixelColor(platterPoint));
    QVERIFY2(glass > platter + 8,
             qPrintable(QStringLiteral("platter %1, glass %2").arg(platter).arg(glass)));

    // Back at rest the copy is gone and the label has its own size again.
    QTRY_VERIFY_WITH_TIMEOUT(lens->lift() < 0.001, kWaitMs);
    QImage again;
    settledPicture(again);
    QVERIFY(std::abs(inkExtent(again, lensRect) - restExtent) <= 2);
  }

  void aCardsMenuOpensOnLiquidGlassOverThePage() {
    GlassApp app;
    QVERIFY(app.mounted);
    app.resize(480);
    QVERIFY(app.openAppearance());
    app.click("themeMode-1");
    app.click("glass-1");
    QTRY_VERIFY_WITH_TIMEOUT(app.liquidHosts() > 0, kWaitMs);
    // The library, where every card has its "More".
    QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
    // A card's "More" in plain view, clear of the title strip and the floating bar.
    const auto findMore = [&]() -> QQuickItem* {
      for (QQuickItem* item : itemsNamed(app.window().contentItem(), "moreButton")) {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (item->isVisible() && item->width() > 0 && at.y() > 100 && at.y() < 560 && at.x() > 0 &&
            at.x() < 480)
          return item;
      }
      return nullptr;
    };
    // The menu at rest, as the window shows it, with the glass it is drawn with, and the page
    // at rest before it opened.
    QImage page;
    const auto openedMenu = [&](QImage& picture) -> halcy::HalcyMenuLayerView* {
      QQuickItem* more = nullptr;
      [&] { QTRY_VERIFY_WITH_TIMEOUT((more = findMore()), kWaitMs); }();
      if (!more) return nullptr;
      // The page at rest, so that the press lands on the button.
      app.settledPicture(page);
      const QPointF centre = more->mapToScene(QPointF(more->width() / 2, more->height() / 2));
      QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centre.toPoint());
      halcy::HalcyMenuLayerView* menu = nullptr;
      const auto open = [&] {
        menu = openMenuLayer(app);
        return menu && menu->frame();
      };
      [&] { QTRY_VERIFY_WITH_TIMEOUT(open(), kWaitMs); }();
      app.settledPicture(picture);
      return menu;
    };
    QImage liquidPicture;
    halcy::HalcyMenuLayerView* menu = openedMenu(liquidPicture);
    QVERIFY(menu);
    const auto layers = menuGlassLayers(menu);
    QVERIFY(!layers.isEmpty());
    for (halcy::LiquidGlassLayer* layer : layers) {
      QCOMPARE(layer->read(), halcy::LiquidGlassLayer::Read::Own);
    }
    const QRect body = menu->mapRectToScene(menu->frame()->blob.rect).toRect();
    QVERIFY(!body.isEmpty());
    // Over the light page the resting menu casts its glass shadow just below its body, though
    // the app's menu look asks for a transparent one: the page is darker there than before the
    // menu opened.
    double shade = 0;
    int shaded = 0;
    for (int x = body.left() + 24; x < body.right() - 24; ++x, ++shaded) {
      const QPoint below(x, body.bottom() + 3);
      shade += lightness(page.pixelColor(below)) - lightness(liquidPicture.pixelColor(below));
    }
    shade /= std::max(1, shaded);
    QVERIFY2(shade > 5, qPrintable(QString::number(shade)));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!openMenuLayer(app), kWaitMs);

    // Flat glass: the same menu draws its flat glass again.
    QTest::keyClick(&app.window(), Qt::Key_3, Qt::ControlModifier);
    app.click("glass-0");
    QTRY_COMPARE(app.dependencies().themeController.get()->state().glass, AppGlassMode::flat);
    QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
    QImage flatPicture;
    menu = openedMenu(flatPicture);
    QVERIFY(menu);
    QVERIFY(menuGlassLayers(menu).isEmpty());
    const QRect flatBody = menu->mapRectToScene(menu->frame()->blob.rect).toRect();
    QCOMPARE(flatBody.size(), body.size());
    // Liquid glass shows the page through the menu's body, refracted and frosted; the flat
    // glass covers it: a good part of the body differs. The two menus may stand a pixel apart.
    const int changed = differingBeyondAPixel(liquidPicture.copy(body), flatPicture.copy(flatBody));
    QVERIFY2(changed > body.width() * body.height() / 4, qPrintable(QString::number(changed)));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
  }

  // On X11 the photo chooser the desktop shows is modal to the app's window, named by its id.
  void thePhotoChoosersParentIsTheWindow() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QWindow window;
    QCOMPARE(PortalFileChooser::parentWindowOf(&window),
             QStringLiteral("x11:") + QString::number(window.winId(), 16));
    QCOMPARE(PortalFileChooser::parentWindowOf(nullptr), QString());
  }
};

QTEST_MAIN(ProfileGlassPixelsTest)
#include "profile_glass_pixels_test.moc"
