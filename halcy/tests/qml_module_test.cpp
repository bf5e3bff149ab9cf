// The Halcy and KeyboardMetrics QML modules load from QML, and their scopes, tags, themes and
// glyphs serve the items declared below them.

#include "halcy/src/scope.h"
#include "halcy/src/theme/theme_scope.h"
#include "halcy/src/widgets/activity_indicator.h"
#include "halcy/src/widgets/glyphs.h"
#include "halcy/src/widgets/halcy_theme.h"
#include "keyboard_metrics/live_keyboard.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(HalcyPlugin)
Q_IMPORT_QML_PLUGIN(KeyboardMetricsPlugin)

using namespace halcy;

TEST(HalcyQmlModule, ScopesDeclaredInQmlServeTheirDescendants) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Halcy
    import KeyboardMetrics
    HalcyMediaScope {
      platformDark: true
      disableAnimations: true
      HalcyThemeScope {
        tint: "#ff0000"
        fontFamily: "Inter"
        HalcyLocalizationsScope {
          inProgressLabel: "Wird geladen"
          LiveKeyboard {
            Item { objectName: "leaf" }
          }
        }
      }
    }
  )",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  auto* leaf = root->findChild<QQuickItem*>(QStringLiteral("leaf"));
  ASSERT_TRUE(leaf);

  const HalcyThemeContext context = halcyThemeContextOf(leaf);
  ASSERT_TRUE(context.theme);
  EXPECT_EQ(context.theme->tint, QColor(Qt::red));
  EXPECT_EQ(context.theme->fontFamily, QStringLiteral("Inter"));
  EXPECT_EQ(halcyBrightnessOf(context), HalcyBrightness::dark);
  EXPECT_TRUE(halcyReducedMotionOf(context));
  EXPECT_EQ(halcyLocalizationsOf(context).inProgressLabel(), QStringLiteral("Wird geladen"));
  EXPECT_EQ(keyboard_metrics::LiveKeyboard::of(leaf).progress(), 0.0);
}

TEST(HalcyQmlModule, ScopesTagsThemesAndGlyphsFromQml) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Halcy
    HalcyScope {
      HalcyTag {
        objectName: "tag"
        tagId: 2
        Item { objectName: "card" }
      }
      HalcyTheme {
        glass: HalcyTheme.Flat
        HalcyGlyphs {
          objectName: "glyphs"
          Item { objectName: "label"; width: 40; height: 12 }
        }
        HalcyActivityIndicator { objectName: "spinner"; Accessible.name: label }
      }
    }
  )",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  auto* scope = qobject_cast<HalcyScope*>(root.get());
  ASSERT_TRUE(scope);
  auto* tag = root->findChild<HalcyTag*>(QStringLiteral("tag"));
  auto* card = root->findChild<QQuickItem*>(QStringLiteral("card"));
  ASSERT_TRUE(tag && card);
  EXPECT_EQ(card->parentItem(), tag->contentItem());
  // A QML number is held as a number: the text "2" finds nothing.
  EXPECT_EQ(scope->registry().holderOf(2), tag);
  EXPECT_EQ(scope->registry().holderOf(QStringLiteral("2")), nullptr);

  auto* label = root->findChild<QQuickItem*>(QStringLiteral("label"));
  ASSERT_TRUE(label);
  const GlassBuiltInPainter* painter = HalcyGlassScope::maybeOf(label);
  ASSERT_TRUE(painter);
  EXPECT_EQ(painter->tier, HalcyGlassTier::flat);
  auto* glyphs = root->findChild<HalcyGlyphs*>(QStringLiteral("glyphs"));
  EXPECT_EQ(label->parentItem(), glyphs->contentItem());
  EXPECT_EQ(glyphs->implicitWidth(), 40);
  auto* spinner = root->findChild<HalcyActivityIndicator*>(QStringLiteral("spinner"));
  ASSERT_TRUE(spinner);
  EXPECT_EQ(spinner->label(), QStringLiteral("In progress"));
}
