// Fragment programs run for real on this machine's GPU path (llvmpipe under Xvfb).

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

class GpuShaderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void bakedFragmentProgramDrawsItsGradient() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
      import QtQuick
      Window {
        width: 200; height: 100; visible: true; color: "black"
        ShaderEffect {
          anchors.fill: parent
          property real level: 0.25
          fragmentShader: "qrc:/test/gradient.frag.qsb"
        }
      })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);

    QImage frame;
    QTRY_VERIFY((frame = window->grabWindow(),
                 !frame.isNull() && frame.pixelColor(150, 50) != QColor(Qt::black)));
    const QColor right = frame.pixelColor(150, 50);  // x = 0.75
    const QColor left = frame.pixelColor(50, 50);    // x = 0.25
    QVERIFY2(qAbs(right.red() - 191) <= 3 && qAbs(right.green() - 64) <= 3 &&
                 qAbs(right.blue() - 64) <= 3,
             qPrintable(right.name()));
    QVERIFY2(
        qAbs(left.red() - 64) <= 3 && qAbs(left.green() - 64) <= 3 && qAbs(left.blue() - 191) <= 3,
        qPrintable(left.name()));
  }
};

QTEST_MAIN(GpuShaderTest)
#include "gpu_shader_test.moc"
