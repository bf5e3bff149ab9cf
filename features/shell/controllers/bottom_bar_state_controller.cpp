#include "features/shell/controllers/bottom_bar_state_controller.h"

namespace lyrette {

void TabReselectionNotifier::fire(ShellTab tab) {
  _last = tab;
  Q_EMIT reselected(tab);
}

BottomBarStateController::BottomBarStateController(ShellTab initial, QObject* parent)
    : QObject(parent), _tab(initial) {}

ShellTab BottomBarStateController::select(ShellTab tab) {
  if (tab != _tab) {
    _tab = tab;
    Q_EMIT tabChanged();
  }
  return tab;
}

void BottomBarStateController::tap(ShellTab tab) {
  if (tab == _tab) {
    _reselection.fire(tab);
  } else {
    select(tab);
  }
}

bool tabShown(const BottomBarStateController* controller, ShellTab tab) {
  return !controller || controller->tab() == tab;
}

}  // namespace lyrette
