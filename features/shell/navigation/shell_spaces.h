#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <optional>

#include "features/shell/layout/shell_tab.h"
#include "features/shell/navigation/adaptive_page.h"
#include "features/shell/navigation/space_navigator.h"

namespace lyrette {

class BottomBarStateController;

// Takes the user into composing at a place. Two actions are the same when the same owner made
// them under the same name (the owner's method, in C++ terms); the identity of a place.
struct ComposeAction {
  const QObject* owner = nullptr;
  QString name;
  std::function<void()> run;

  bool operator==(const ComposeAction& other) const {
    return owner == other.owner && name == other.name;
  }
};

// A screen or a layer that takes over composing and brought links while it is shown.
struct ComposePlace {
  ComposeAction compose;
  bool layer = false;  // a layer above the shell (the open composer), else a screen
  std::function<void(const QString& link)> bring{};  // may be empty
  std::function<std::optional<QString>()> to{};      // the person written to; may be empty
  QPointer<QQuickItem> at{};                         // where a dropped link would land
};

// The three tab spaces of the shell, each with its own page stack, and the compose places.
class ShellSpaces : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the shell")
  Q_PROPERTY(lyrette::SpaceNavigator* library READ libraryNavigator CONSTANT)
  Q_PROPERTY(lyrette::SpaceNavigator* mail READ mailNavigator CONSTANT)
  Q_PROPERTY(lyrette::SpaceNavigator* profile READ profileNavigator CONSTANT)
 public:
  // The roots are the space root pages of "library", "mail" and "profile".
  ShellSpaces(Page libraryRoot, Page mailRoot, Page profileRoot, QObject* parent = nullptr);

  SpaceNavigator& library() { return _library; }
  SpaceNavigator& mail() { return _mail; }
  SpaceNavigator& profile() { return _profile; }
  SpaceNavigator& navigatorOf(ShellTab tab);
  SpaceNavigator* libraryNavigator() { return &_library; }
  SpaceNavigator* mailNavigator() { return &_mail; }
  SpaceNavigator* profileNavigator() { return &_profile; }

  // Registers a place; a place with the same compose action is replaced.
  void holdComposeHere(ComposePlace place);
  // Unregisters every place with this compose action.
  void releaseComposeHere(const ComposeAction& compose);
  // The open layer wins over any screen; among each, the newest.
  const ComposePlace* composePlace() const;
  std::optional<ComposeAction> composeHere() const;

 private:
  SpaceNavigator _library;
  SpaceNavigator _mail;
  SpaceNavigator _profile;
  QList<ComposePlace> _screenPlaces;
  QList<ComposePlace> _layerPlaces;
};

// Shell start: a reselected tab reselects its space, and the start pages open in the initial
// tab's space (the first is opened, the others pushed in order).
void startShell(BottomBarStateController& bottomBar, ShellSpaces& spaces, const PageList& stack);

// Where a back request goes in the shell.
enum class ShellBack {
  selectLibrary,  // a space other than the library sits at its root (or is not known yet)
  toSpace,        // the visible space's navigator handles it
};

ShellBack shellBackOf(ShellTab selected, std::optional<bool> spaceAtRoot);

// Carries out a back request: selects the library tab or pops the visible space.
ShellBack handleShellBack(BottomBarStateController& bottomBar, ShellSpaces& spaces);

}  // namespace lyrette
