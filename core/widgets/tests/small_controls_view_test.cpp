// The small controls in a real window: the glass-skinned glyph button, a focused filled
// button, badges, the tab glyph and the chrome text ceiling.

#include "core/app/theme/app_palette.h"
#include "core/app/theme/app_theme_context.h"
#include "core/widgets/tests/base_views_support.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/testing.h"

#include <QImage>
#include <QtTest>

#include <cmath>

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::scenePoint;
using Scene = lyrette::testing::ViewScene;

class SmallControlsViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void skinGlyphButtonPressesThroughTheGlassButton() {
    Scene scene(R"(
      property int taps: 0
      SkinGlyphButton { objectName: "skin"; x: 100; y: 100; icon: "close"; tooltip: "Close"
          action: function () { frame.taps++ } }
      SkinGlyphButton { objectName: "off"; x: 300; y: 100; icon: "close"; tooltip: "Off" }
    )",
                {480, 360}, 2, 0);
    QQuickItem* skin = scene.find("skin");
    QQuickItem* off = scene.find("off");
    QCOMPARE(skin->width(), 48.0);
    QCOMPARE(skin->height(), 48.0);
    QVERIFY(skin->property("active").toBool());
    QVERIFY(!off->property("active").toBool());
    QVERIFY(scene.find("glassButton")->inherits("halcy::HalcyGlassButton"));
    // No tooltip is made before the pointer comes over the button.
    QQuickItem* tip = findItem(skin, "toolTip");
    QVERIFY(tip && !tip->property("item").value<QQuickItem*>());

    QObject* counter = scene.find("frame");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(skin, {24, 24}));
    QCOMPARE(counter->property("taps").toInt(), 1);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(off, {24, 24}));
    QTest::qWait(50);
    QCOMPARE(counter->property("taps").toInt(), 1);

    // Once the pointer is over the button the tooltip shows under it, and goes when it leaves.
    QTest::mouseMove(&scene.window(), scenePoint(skin, {20, 20}));
    QTRY_VERIFY(tip->property("item").value<QQuickItem*>());
    auto* label = tip->property("item").value<QQuickItem*>();
    QTRY_COMPARE(label->opacity(), 1.0);
    QVERIFY(label->mapToScene({0, 0}).y() >= skin->mapToScene({0, skin->height()}).y());
    QTest::mouseMove(&scene.window(), {5, 5});
    QTRY_COMPARE(label->opacity(), 0.0);
  }

  void aFocusedFilledButtonKeepsItsFill() {
    Scene scene(R"(
      KitButton { objectName: "connect"; x: 40; y: 40; variant: "primary"; accessibleName: "Connect"
          action: function () {}
          Text { text: "Connect" } }
    )");
    QQuickItem* button = scene.find("connect");
    button->forceActiveFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(button->hasActiveFocus());
    const QColor primary = AppThemeContext::themeOf(button)->scheme.primary;
    const QImage picture = scene.window().grabWindow();
    const QColor face =
        picture.pixelColor(button->mapToScene(QPointF(6, button->height() / 2)).toPoint());
    // A light wash over the fill, not the opaque ink that reads as a disabled button.
    QVERIFY2(std::abs(face.lightness() - primary.lightness()) < 30,
             qPrintable(face.name() + " on " + primary.name()));
  }

  void smallControlsShowTheirRules() {
    Scene scene(R"(
      Column {
        StatusBadge { objectName: "b99"; count: 99 }
        StatusBadge { objectName: "b100"; count: 100 }
        StatusBadge { objectName: "bReaction"; count: 5; reaction: "fire" }
        TabGlyph { objectName: "dotOnly"; hasNew: true; count: 0 }
        TabGlyph { objectName: "badgeOnly"; hasNew: true; count: 3 }
        TextScaleScope { platformScale: 2.0
          Column {
            Text { objectName: "outside"; font: AppThemeContext.textTheme.bodyMedium.font; text: "a" }
            ChromeTextCeiling { Text { objectName: "inside"; font: AppThemeContext.textTheme.bodyMedium.font; text: "a" } }
          }
        }
      }
    )");
    auto text = [&](const char* badge) { return findItem(scene.find(badge), "badgeText"); };
    QCOMPARE(text("b99")->property("text").toString(), "99");
    QCOMPARE(text("b100")->property("text").toString(), "99+");
    QVERIFY(!text("bReaction")->isVisible());
    QVERIFY(findItem(scene.find("bReaction"), "badgeReaction")->isVisible());
    QCOMPARE(findItem(scene.find("bReaction"), "badgeReaction")->width(), 12.0);
    QVERIFY(findItem(scene.find("dotOnly"), "tabDot")->isVisible());
    QVERIFY(!findItem(scene.find("dotOnly"), "tabBadge")->isVisible());
    QVERIFY(findItem(scene.find("badgeOnly"), "tabBadge")->isVisible());
    QVERIFY(!findItem(scene.find("badgeOnly"), "tabDot")->isVisible());
    // Body medium is 14 px; the comfortable density keeps the platform's 2.0.
    QCOMPARE(scene.find("outside")->property("font").value<QFont>().pixelSize(), 28);
    QCOMPARE(scene.find("inside")->property("font").value<QFont>().pixelSize(), qRound(14 * 1.3));
  }

  void badgesReadOnTheirFillInBothThemes() {
    for (const int themeMode : {1, 2}) {
      Scene scene(R"(
        Column {
          StatusBadge { objectName: "loud"; count: 7; loud: true }
          StatusBadge { objectName: "quiet"; count: 7 }
          StatusBadge { objectName: "loudOnRed"; count: 7; loud: true; ground: AppThemeContext.colors.errorContainer }
          TabGlyph { objectName: "tab"; count: 3; ground: AppThemeContext.colors.secondaryContainer }
        }
      )",
                  {480, 360}, themeMode);
      for (const char* name : {"loud", "quiet", "loudOnRed", "tab"}) {
        QQuickItem* badge = scene.find(name);
        if (QString(name) == "tab") badge = findItem(badge, "tabBadge");
        const QColor fill = badge->property("color").value<QColor>();
        const QColor ink = findItem(badge, "badgeText")->property("color").value<QColor>();
        const double contrast = AppPalette::contrast(AppPalette::relativeLuminance(ink),
                                                     AppPalette::relativeLuminance(fill));
        QVERIFY2(contrast >= 4.5,
                 qPrintable(
                     QStringLiteral("%1 in theme %2: %3").arg(name).arg(themeMode).arg(contrast)));
      }
    }
  }
};
LYRETTE_TEST_CLASS(SmallControlsViewTest);

#include "small_controls_view_test.moc"
#include "tests/support/test_classes.h"
