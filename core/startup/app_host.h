#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <vector>

class QQmlEngine;
class QQuickWindow;

class QQmlComponent;

namespace lyrette {

class WindowChromeHost;

// The QML modules linked into the program, which a host imports before it makes its window.
QStringList staticQmlModules();

// Gives item the size of `of`, now and whenever it changes (for as long as both live).
void followSize(QQuickItem& item, QQuickItem& of);

// The one window of a process and the root of its view tree. A start function mounts the
// application or the start-up failure screen here; mounting replaces (and disposes) the
// previous root.
class AppHost {
 public:
  // The files to prepare start compiling before the window is made: the window's graphics
  // start-up then runs alongside their loading.
  explicit AppHost(const QList<QUrl>& prepared = {});
  // The window, its engine and every item of the tree are gone when this returns: the host
  // must go before the application does.
  ~AppHost();

  QQmlEngine& engine() { return *_engine; }
  QQuickWindow& window() { return *_window; }
  QQuickItem* root() const { return _root; }

  // Creates an item from QML source (imports included) with initial properties; the caller
  // owns it. Throws std::runtime_error with the engine's messages when it cannot be created.
  std::unique_ptr<QQuickItem> create(const QByteArray& qml, const QVariantMap& properties = {});
  // The same, built in place as a child of parent, which owns it, at the parent's size, which it
  // then follows: its scope lookups and sizes hold as its bindings first run, and nothing has to
  // resolve again after a move.
  QQuickItem* createIn(QQuickItem& parent, const QByteArray& qml,
                       const QVariantMap& properties = {});

  // Starts compiling QML files on the engine's loader thread, so that a view made of them
  // later finds their types (and every import under them) ready instead of waiting. A file
  // already prepared is not asked for again.
  void prepare(const QList<QUrl>& files);

  // Makes item the root, filling the window, and disposes the previous root.
  void mount(std::unique_ptr<QQuickItem> item);

  void show();

 private:
  QQuickItem* _create(const QByteArray& qml, const QVariantMap& properties, QQuickItem* parent);

  std::unique_ptr<QQmlEngine> _engine;
  std::unique_ptr<QQuickWindow> _window;
  QPointer<QQuickItem> _root;
  // Kept so that the engine keeps their compiled types.
  std::vector<std::unique_ptr<QQmlComponent>> _prepared;
  // Speaks for the window on the window channel; owned by the window.
  WindowChromeHost* _chromeHost = nullptr;
};

}  // namespace lyrette
