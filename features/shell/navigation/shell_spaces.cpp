#include "features/shell/navigation/shell_spaces.h"

#include "features/shell/controllers/bottom_bar_state_controller.h"

namespace lyrette {

ShellSpaces::ShellSpaces(Page libraryRoot, Page mailRoot, Page profileRoot, QObject* parent)
    : QObject(parent),
      _library(std::move(libraryRoot)),
      _mail(std::move(mailRoot)),
      _profile(std::move(profileRoot)) {}

SpaceNavigator& ShellSpaces::navigatorOf(ShellTab tab) {
  switch (tab) {
    case ShellTab::mail:
      return _mail;
    case ShellTab::profile:
      return _profile;
    case ShellTab::library:
      break;
  }
  return _library;
}

void ShellSpaces::holdComposeHere(ComposePlace place) {
  releaseComposeHere(place.compose);
  (place.layer ? _layerPlaces : _screenPlaces).append(std::move(place));
}

void ShellSpaces::releaseComposeHere(const ComposeAction& compose) {
  const auto same = [&compose](const ComposePlace& place) { return place.compose == compose; };
  _layerPlaces.removeIf(same);
  _screenPlaces.removeIf(same);
}

const ComposePlace* ShellSpaces::composePlace() const {
  if (!_layerPlaces.isEmpty()) return &_layerPlaces.last();
  if (!_screenPlaces.isEmpty()) return &_screenPlaces.last();
  return nullptr;
}

std::optional<ComposeAction> ShellSpaces::composeHere() const {
  const ComposePlace* place = composePlace();
  if (!place) return std::nullopt;
  return place->compose;
}

void startShell(BottomBarStateController& bottomBar, ShellSpaces& spaces, const PageList& stack) {
  QObject::connect(&bottomBar.reselection(), &TabReselectionNotifier::reselected, &spaces,
                   [&spaces](ShellTab tab) { spaces.navigatorOf(tab).reselect(); });
  if (stack.isEmpty()) return;
  SpaceNavigator& navigator = spaces.navigatorOf(bottomBar.tab());
  navigator.open(stack.first());
  for (qsizetype i = 1; i < stack.size(); ++i) navigator.push(stack.at(i));
}

ShellBack shellBackOf(ShellTab selected, std::optional<bool> spaceAtRoot) {
  if (selected != ShellTab::library && spaceAtRoot.value_or(true)) return ShellBack::selectLibrary;
  return ShellBack::toSpace;
}

ShellBack handleShellBack(BottomBarStateController& bottomBar, ShellSpaces& spaces) {
  SpaceNavigator& space = spaces.navigatorOf(bottomBar.tab());
  const ShellBack back = shellBackOf(bottomBar.tab(), space.atRoot());
  if (back == ShellBack::selectLibrary) {
    bottomBar.select(ShellTab::library);
  } else {
    space.pop();
  }
  return back;
}

}  // namespace lyrette
