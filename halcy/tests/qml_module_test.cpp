// The Halcy and KeyboardMetrics QML modules load from QML, and their scopes serve the items
// declared below them.

#include "halcy/src/theme/theme_scope.h"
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
