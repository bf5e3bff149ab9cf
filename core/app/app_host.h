#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace lyrette {

class WindowChromeHost;

// The one window of a process and the root of its view tree. A start function mounts the
// application or the start-up failure screen here; mounting replaces (and disposes) the
// previous root.
class AppHost {
 public:
  AppHost();
  ~AppHost();

  QQmlEngine& engine() { return *_engine; }
  QQuickWindow& window() { return *_window; }
  QQuickItem* root() const { return _root; }

  // Creates an item from QML source (imports included) with initial properties.
  // Throws std::runtime_error with the engine's messages when it cannot be created.
  std::unique_ptr<QQuickItem> create(const QByteArray& qml, const QVariantMap& properties = {});

  // Makes item the root, filling the window, and disposes the previous root.
  void mount(std::unique_ptr<QQuickItem> item);

  void show();

 private:
  std::unique_ptr<QQmlEngine> _engine;
  std::unique_ptr<QQuickWindow> _window;
  QPointer<QQuickItem> _root;
  // Speaks for the window on the window channel; owned by the window.
  WindowChromeHost* _chromeHost = nullptr;
};

}  // namespace lyrette
