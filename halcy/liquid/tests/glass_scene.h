#pragma once

// A glass scene from QML in a real window, for the items' tests and the pixel checks.

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid/multi_shader_builder.h"
#include "halcy/liquid/shader_variants.h"
#include "halcy/tests/quick_frames.h"
#include "tests/support/frame_waits.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace halcy::testing {

// llvmpipe and lavapipe compile each program on first use; a loaded machine takes its time.
inline constexpr int kPatienceMs = 20000;

inline LiquidGlassShapeFrame frameOf(LiquidShape shape, double visibility = 1) {
  LiquidGlassShapeFrame frame;
  frame.shape = shape;
  frame.appearance =
      LiquidGlassAppearance::regular(HalcyBrightness::light, QColor(255, 255, 255, 40));
  frame.appearance.visibility = visibility;
  return frame;
}

// A scene from QML in a 400 x 300 window; every program the layers ask for is in the cache.
struct GlassScene {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<QQuickItem> root;
  QStringList reports;

  explicit GlassScene(const QByteArray& qml) {
    setHalcyErrorReporter([this](const HalcyError& error, const QString& context) {
      reports << context + u':' + error.summary();
    });
    QStringList keys = ShaderKeys::liquidGlassRenders() + ShaderKeys::liquidGlassAnalyticRenders() +
                       ShaderKeys::liquidGlassAnalyticFusedRenders();
    MultiShaderBuilder::precacheShaders(
        keys, [](bool) {},
        [](const QString& key, MultiShaderBuilder::Done done) { done(key.toUtf8(), {}); });
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Halcy.Liquid\n" + qml, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_TRUE(root) << component.errorString().toStdString();
    window->resize(400, 300);
    window->setColor(Qt::white);
    if (root) root->setParentItem(window->contentItem());
    window->show();
    EXPECT_TRUE(runUntil([this] { return window->isExposed(); }));
  }
  ~GlassScene() {
    root.reset();
    window.reset();
    setHalcyErrorReporter({});
  }
  template <typename T>
  T* find(const char* name) {
    if (root->objectName() == QLatin1String(name)) return qobject_cast<T*>(root.get());
    return root->findChild<T*>(QString::fromLatin1(name));
  }
  // Renders frames until `count` more were swapped: the layer's compositing turns have run.
  // The first frame that draws a program compiles it, which at load takes seconds: the limit
  // only ends a wait for a window that draws nothing.
  bool renderFrames(int count) {
    return lyrette::testing::waitForFrames(*window, count, std::chrono::milliseconds(kPatienceMs));
  }
  bool gpu() const {
    return QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
  }
};

}  // namespace halcy::testing
