// The floating tab bar on liquid glass, drawn for real (OpenGL on llvmpipe under Xvfb), in both
// themes: the bar and its resting lens take the app's colours, so the lens reads as the bar's
// selected place (a lighter wash of the primary on the dark theme, not a dark hole); the light
// falls on the bar's top rim; the mail badge is washed over the bar it sits on.

#include "core/app/theme/app_palette.h"
#include "halcy/glass/glass_host.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;

namespace {

// llvmpipe on a loaded machine draws slowly.
constexpr int kWaitMs = 20000;

// The bar over the page's ground, in the app's frame with liquid glass chosen; five unread
// letters on the mail tab, the library tab shown.
constexpr const char* kScene = R"(
import QtQuick
import Halcy.Liquid
import Lyrette.Core
import Lyrette.Shell
LocaleScope {
    id: scope
    property int mode
    AppThemeScope {
        anchors.fill: parent
        themeMode: scope.mode
        Rectangle { id: ground; anchors.fill: parent; color: AppThemeContext.colors.surface }
        AppFrame {
            anchors.fill: parent
            glass: 1
            GlassPlane {
                anchors.fill: parent
                backdrop: ground
                ShellState { id: shell }
                ShellTabNews { id: news; Component.onCompleted: showSample(0, 5, false) }
                ShellTabBar {
                    x: 16; y: parent.height - height - 12; width: 448
                    controller: shell.bottomBar; news: news; backdrop: ground
                }
            }
        }
    }
}
)";

int channelDistance(QRgb a, QColor b) {
  return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()),
                   std::abs(qBlue(a) - b.blue())});
}

int grey(QRgb pixel) {
  return qGray(pixel);
}

// Every item named so in the item tree below the item.
QList<QQuickItem*> itemsNamed(QQuickItem* item, const QString& name) {
  QList<QQuickItem*> found;
  if (item->objectName() == name) found << item;
  for (QQuickItem* child : item->childItems()) found << itemsNamed(child, name);
  return found;
}

}  // namespace

class ShellGlassPixelsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theBarAndItsLensTakeTheAppColours_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("light") << 1;
    QTest::newRow("dark") << 2;
  }
  void theBarAndItsLensTakeTheAppColours() {
    QFETCH(int, mode);
    // The tier asks the window whether liquid glass can draw: it is installed before the frame
    // chooses liquid glass.
    QQuickWindow window;
    window.resize(480, 360);
    halcy::halcyInstallLiquidTier(&window);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/shell-glass-scene.qml")));
    std::unique_ptr<QObject> created(component.createWithInitialProperties({{"mode", mode}}));
    auto* root = qobject_cast<QQuickItem*>(created.get());
    QVERIFY2(root, qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(480, 360));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi()))
      QSKIP("needs a GPU scene graph");

    QQuickItem* bar = findItem(root, QStringLiteral("tabBar"));
    QVERIFY(bar);
    const auto liquid = [bar] {
      for (auto* host : bar->findChildren<halcy::HalcyGlassHost*>())
        if (host->liquidView()) return true;
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(liquid(), kWaitMs);
    // Liquid glass draws once its programs are in; the picture is settled when two grabs agree.
    QImage picture;
    QImage before;
    const auto still = [&] {
      before = picture;
      picture = window.grabWindow().convertToFormat(QImage::Format_RGB32);
      return !picture.isNull() && picture == before;
    };
    QTRY_VERIFY_WITH_TIMEOUT(still(), kWaitMs);
    const double dpr = picture.devicePixelRatio();
    const auto at = [&](QQuickItem* item, QPointF point) {
      const QPointF p = item->mapToScene(point) * dpr;
      return picture.pixel(qRound(p.x()), qRound(p.y()));
    };

    const AppColorScheme& scheme =
        AppColorScheme::of(mode == 2 ? Brightness::dark : Brightness::light);
    const QColor barColor = scheme.surfaceContainerColor();
    const QColor lensColor = AppPalette::selected(scheme, barColor);
    // The bar is 274 x 62 with slots 86 wide from x 8; the lens rests over the first slot, 94 x
    // 54, and its left end lies clear of the tab's glyph and label.
    QCOMPARE(bar->width(), 274.0);
    const QRgb lens = at(bar, {14, 31});
    const QRgb between = at(bar, {8 + 2 * 86, 31});
    QVERIFY2(channelDistance(lens, lensColor) <= 3,
             qPrintable(QColor(lens).name() + " for " + lensColor.name()));
    QVERIFY2(channelDistance(between, barColor) <= 3,
             qPrintable(QColor(between).name() + " for " + barColor.name()));
    if (mode == 2) QVERIFY(grey(lens) > grey(between) + 20);

    // The light comes from above: on the dark bar the top rim is brighter than the bottom one
    // (the light bar is as bright as both).
    if (mode == 2) {
      const int top = grey(at(bar, {8 + 2 * 86, 1.5}));
      const int bottom = grey(at(bar, {8 + 2 * 86, 60.5}));
      QVERIFY2(top > bottom + 20, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
    }

    // The unread badge on the mail tab: the error colour washed over the bar below it.
    QQuickItem* badge = nullptr;
    for (QQuickItem* item : itemsNamed(bar, QStringLiteral("tabBadge")))
      if (item->isVisible() && !badge) badge = item;
    QVERIFY(badge);
    const QRgb disc = at(badge, {3, badge->height() / 2});
    const QColor discColor = AppPalette::wash(scheme.error, barColor);
    QVERIFY2(channelDistance(disc, discColor) <= 3,
             qPrintable(QColor(disc).name() + " for " + discColor.name()));
  }
};

QTEST_MAIN(ShellGlassPixelsTest)
#include "shell_glass_pixels_test.moc"
