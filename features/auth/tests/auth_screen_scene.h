#pragma once

#include "core/app/dependencies.h"
#include "core/scopes/dependencies_scope.h"
#include "features/auth/controllers/auth_scope.h"
#include "features/auth/screen/auth_screen_controller.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <gtest/gtest.h>

#include <memory>

namespace lyrette::testing {

// The sign-in page in a real (offscreen) window, inside the app's locale, theme and frame, under
// an AuthScope holding the given controller and a Dependencies record. The page's door delay
// runs on doorClock. Destroy the scene before the controller.
class AuthScreenScene {
 public:
  AuthScreenScene(
      AuthStateController* controller, Clock& doorClock,
      std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app),
      QSize size = {480, 900}, int themeMode = 2)
      : _root(std::make_unique<DependencyInherited>(std::move(dependencies))) {
    _engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&_engine);
    component.setData(QByteArrayLiteral(R"(
      import QtQuick
      import Lyrette.Core
      import Lyrette.Auth
      LocaleScope {
        anchors.fill: parent
        AppThemeScope {
          id: themes
          anchors.fill: parent
          themeMode: )") + QByteArray::number(themeMode) +
                          QByteArrayLiteral(R"(
          AppFrame {
            anchors.fill: parent
            density: themes.density
            AuthScope { objectName: "scope"; anchors.fill: parent
              AuthScreen { objectName: "screen"; anchors.fill: parent } }
          }
        }
      })"),
                      QUrl(QStringLiteral("qrc:/auth_scene.qml")));
    _view.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!_view) qFatal("%s", qPrintable(component.errorString()));
    _root->setParentItem(_window.contentItem());
    _root->setSize(size);
    _view->setParentItem(_root.get());
    _view->setSize(size);
    qobject_cast<AuthScope*>(find("scope"))->setController(controller);
    model().setClock(doorClock);
    _window.resize(size);
    _window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&_window));
  }

  QQuickItem* find(const QString& name) const { return findItem(_view.get(), name); }
  AuthScreenController& model() const {
    return *find("screen")->property("model").value<AuthScreenController*>();
  }
  QQuickWindow& window() { return _window; }

  // The item, shown and not folded away (every ancestor visible).
  QQuickItem* shown(const QString& name) const {
    QQuickItem* item = find(name);
    for (QQuickItem* up = item; up; up = up->parentItem())
      if (!up->isVisible() || up->opacity() == 0) return nullptr;
    return item;
  }

  void click(QQuickItem* item) {
    ASSERT_TRUE(item);
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&_window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&_window, c.toLatin1());
    QCoreApplication::processEvents();
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&_window, key, modifiers);
    QCoreApplication::processEvents();
  }
  // The text input of an AppTextField.
  QQuickItem* input(const QString& field) const { return findItem(find(field), "input"); }

 private:
  QQuickWindow _window;
  QQmlEngine _engine;
  std::unique_ptr<DependencyInherited> _root;
  std::unique_ptr<QQuickItem> _view;
};

}  // namespace lyrette::testing
