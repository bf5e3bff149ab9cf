// The waveform loader in a real window: its bars and marks in the theme's colours, and its
// clock standing still while hidden.

#include "core/app/theme/app_palette.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/testing.h"

#include <QImage>
#include <QtTest>

using namespace lyrette;
using lyrette::testing::findItem;
using Scene = lyrette::testing::ViewScene;

class WaveformLoaderViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void waveformDrawsItsBarsAndMarksInTheThemeColours() {
    Scene scene(R"(
      WaveformLoader { size: 48; animate: false }
      WaveformLoader { x: 100; size: 48; outcome: 1 }
    )",
                {480, 360}, 1);
    const AppColorScheme& scheme = AppColorScheme::of(Brightness::light);
    // The first bar at phase 0.35 stands 0.525 × 0.85 × 0.7 × 48 ≈ 15 px over its baseline at
    // 40.8; the last, resting, only 0.2 × 0.9 × 0.7 × 48 ≈ 6 px.
    QImage image;
    QTRY_VERIFY(
        (image = scene.window().grabWindow(), QColor(image.pixel(2, 30)) == scheme.onSurface));
    QCOMPARE(QColor(image.pixel(2, 22)).name(), scheme.surface.name());
    QCOMPARE(QColor(image.pixel(46, 30)).name(), scheme.surface.name());
    // The failure mark's circle, drawn in full after 450 ms, in the error colour: its left
    // edge at x = 3/24 of the box, halfway down.
    QTRY_VERIFY(
        (image = scene.window().grabWindow(), QColor(image.pixel(100 + 6, 24)) == scheme.error));
  }

  void waveformStandsStillWhileHidden() {
    // The first wave keeps the window drawing; the second sits in a hidden block.
    Scene scene(R"(
      WaveformLoader { objectName: "shown"; size: 48 }
      Item { objectName: "block"; visible: false
        WaveformLoader { objectName: "hidden"; size: 48 } }
    )",
                {480, 360}, 1);
    QQuickItem* shown = findItem(scene.find("shown"), "wave");
    QQuickItem* hidden = findItem(scene.find("hidden"), "wave");
    const double shownStart = shown->property("clock").toDouble();
    const double hiddenStart = hidden->property("clock").toDouble();
    QTRY_VERIFY(shown->property("clock").toDouble() != shownStart);
    QCOMPARE(hidden->property("clock").toDouble(), hiddenStart);
    scene.find("block")->setVisible(true);
    QTRY_VERIFY(hidden->property("clock").toDouble() != hiddenStart);
  }
};
LYRETTE_TEST_CLASS(WaveformLoaderViewTest);

#include "tests/support/test_classes.h"
#include "waveform_loader_view_test.moc"
