#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include "features/library/screen/library_screen_state.h"

namespace lyrette {

// Hands the library screen what it reaches in the shell: the composer from the shell, and the
// mail tab for a reply to a friend.
class LibraryShellPorts : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::LibraryScreenState* screen READ screen WRITE setScreen NOTIFY screenChanged)

 public:
  using QQuickItem::QQuickItem;

  LibraryScreenState* screen() const { return _screen; }
  void setScreen(LibraryScreenState* screen);

 Q_SIGNALS:
  void screenChanged();

 private:
  QPointer<LibraryScreenState> _screen;
};

}  // namespace lyrette
