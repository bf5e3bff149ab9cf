#pragma once

#include <QObject>

#include "features/shell/adaptive_page.h"
#include "features/shell/shell_tab.h"
#include "features/shell/space_navigator.h"

namespace lyrette {

class BottomBarStateController;

// The three tab spaces of the shell, each with its own page stack.
class ShellSpaces : public QObject {
  Q_OBJECT
 public:
  // The roots are the space root pages of "library", "mail" and "profile".
  ShellSpaces(Page libraryRoot, Page mailRoot, Page profileRoot, QObject* parent = nullptr);

  SpaceNavigator& library() { return _library; }
  SpaceNavigator& mail() { return _mail; }
  SpaceNavigator& profile() { return _profile; }
  SpaceNavigator& navigatorOf(ShellTab tab);

 private:
  SpaceNavigator _library;
  SpaceNavigator _mail;
  SpaceNavigator _profile;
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
