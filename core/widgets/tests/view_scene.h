#pragma once

#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace lyrette::testing {

// A real window showing body inside the app's theme (dark or light), density and frame. With
// `under` (a Dependencies record, say) the scene is built inside that item. Lines of body that
// start with "import " import more modules.
class ViewScene {
 public:
  ViewScene(const QByteArray& body, QSize size = {480, 360}, int themeMode = 2, int density = 0,
            QQuickItem* under = nullptr) {
    _engine.addImportPath(QStringLiteral("qrc:/"));
    QByteArray imports;
    QByteArray inner;
    for (const QByteArray& line : body.split('\n'))
      (line.startsWith("import ") ? imports : inner) += line + '\n';
    QQmlComponent component(&_engine);
    component.setData(
        QByteArrayLiteral("import QtQuick\nimport Lyrette.Core\n") + imports +
            "LocaleScope { AppThemeScope { id: themes; objectName: \"themes\"; "
            "anchors.fill: parent; themeMode: " +
            QByteArray::number(themeMode) + " ; density: " + QByteArray::number(density) +
            "\n Rectangle { anchors.fill: parent; color: AppThemeContext.colors.surface }\n"
            " AppFrame { id: frame; objectName: \"frame\"; anchors.fill: parent; density: "
            "themes.density\n" +
            inner + "\n } } }\n",
        QUrl(QStringLiteral("qrc:/scene.qml")));
    QQuickItem* host = under ? under : _window.contentItem();
    if (under) {
      under->setParentItem(_window.contentItem());
      under->setSize(size);
    }
    _root.reset(qobject_cast<QQuickItem*>(component.beginCreate(_engine.rootContext())));
    if (!_root) qFatal("%s", qPrintable(component.errorString()));
    // Placed before it completes, as the app places its views.
    _root->setParentItem(host);
    component.completeCreate();
    if (component.isError()) qFatal("%s", qPrintable(component.errorString()));
    _window.resize(size);
    _root->setSize(size);
    _window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&_window));
    _root->forceActiveFocus();
  }

  ~ViewScene() {
    // The views go before the record they live under.
    _root.reset();
  }

  QQuickItem* find(const QString& name) const { return findItem(_root.get(), name); }
  QQuickWindow& window() { return _window; }
  QQuickItem* root() const { return _root.get(); }

 private:
  QQmlEngine _engine;
  QQuickWindow _window;
  std::unique_ptr<QQuickItem> _root;
};

}  // namespace lyrette::testing
