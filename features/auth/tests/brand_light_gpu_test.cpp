// The brand light's fragment program on a real OpenGL scene graph (llvmpipe under Xvfb): a
// burning light glows around and below its button, the glow fades out with distance, and a dark
// light draws nothing.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_AuthPlugin)

namespace {

TEST(BrandLightGpuTest, TheBurningLightGlowsUnderItsButton) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Lyrette.Auth
    Window {
      width: 400; height: 300; visible: true; color: "black"
      property alias light: light
      AuthBrandLight {
        id: light
        x: 100; y: 100; width: 200; height: 48
        active: true
        colors: ["#ff0000"]
        Rectangle { width: parent.width; height: 48; color: "#0000ff" }
      }
    })",
                    QUrl(QStringLiteral("qrc:/glow_scene.qml")));
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);

  // Below the button, shifted 8 px right and down: red light over black.
  QImage frame;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    frame = window->grabWindow();
    return !frame.isNull() && frame.pixelColor(200, 160).red() > 60;
  }));
  const QColor near = frame.pixelColor(200, 160);
  EXPECT_LT(near.green(), 10);
  EXPECT_LT(near.blue(), 10);
  // Further out it fades; far away nothing.
  EXPECT_LT(frame.pixelColor(200, 200).red(), near.red());
  EXPECT_LT(frame.pixelColor(5, 5).red(), 4);
  // The button stays on top.
  EXPECT_EQ(frame.pixelColor(200, 124).name(), "#0000ff");

  auto* light = object->property("light").value<QQuickItem*>();
  light->setProperty("active", false);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    frame = window->grabWindow();
    return frame.pixelColor(200, 160).red() < 4;
  }));
}

}  // namespace
