// The Halcy and KeyboardMetrics QML modules load from QML, and their scopes, tags, themes and
// glyphs serve the items declared below them.

#include "halcy/activity_indicator/activity_indicator.h"
#include "halcy/flights/scope.h"
#include "halcy/flights/show.h"
#include "halcy/glyphs/glyphs.h"
#include "halcy/theme/halcy_theme.h"
#include "halcy/theme/theme_scope.h"
#include "keyboard_metrics/live_keyboard.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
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

TEST(HalcyQmlModule, FlightsLaunchFromQmlWithTheirContentAndOptions) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Halcy
    HalcyScope {
      id: root
      width: 200; height: 200
      property int dismissed: 0
      HalcyOverlay {
        anchors.fill: parent
        HalcyTag { id: tag; tagId: "card"; x: 10; y: 20; width: 50; height: 30 }
      }
      Component {
        id: card
        Item { objectName: "preview"; required property HalcyFlight flight; width: flight.sourceRect.width }
      }
      function launch() {
        return Halcy.show(tag, card, "card", { scrimOpacity: 0.3, label: "Preview",
                                               scrimMotion: "contextMenu",
                                               onDismiss: function () { root.dismissed++ } })
      }
    }
  )",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  QQuickWindow window;
  auto* scope = qobject_cast<QQuickItem*>(root.get());
  scope->setParentItem(window.contentItem());

  QVariant launched;
  ASSERT_TRUE(QMetaObject::invokeMethod(root.get(), "launch", Q_RETURN_ARG(QVariant, launched)));
  auto* flight = qobject_cast<HalcyFlightHandle*>(launched.value<QObject*>());
  ASSERT_TRUE(flight);
  auto* preview = root->findChild<QQuickItem*>(QStringLiteral("preview"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->property("flight").value<QObject*>(), flight);
  EXPECT_EQ(preview->width(), 50);
  EXPECT_EQ(flight->flight()->label(), QStringLiteral("Preview"));
  EXPECT_TRUE(flight->flight()->scrimChannel());
  flight->requestDismiss();
  EXPECT_EQ(root->property("dismissed").toInt(), 1);
  EXPECT_TRUE(flight->isOpenOrOpening());  // the owner decides
}
