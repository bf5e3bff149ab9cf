#include "features/shell/navigation/space_root.h"

#include "features/shell/navigation/space_navigator.h"

namespace lyrette {

SpaceRoot::~SpaceRoot() {
  unsubscribe();
}

void SpaceRoot::setNavigator(SpaceNavigator* navigator) {
  if (navigator == _navigator) return;
  unsubscribe();
  _navigator = navigator;
  Q_EMIT navigatorChanged();
  if (!navigator) return;
  _subscriptions = {
      connect(&navigator->rootReselected(), &SpaceImpulse::fired, this, &SpaceRoot::rootReselected),
      connect(&navigator->refreshRequested(), &SpaceImpulse::fired, this,
              &SpaceRoot::refreshRequested),
      connect(&navigator->searchRequested(), &SpaceImpulse::fired, this,
              &SpaceRoot::searchRequested),
  };
}

void SpaceRoot::unsubscribe() {
  for (QMetaObject::Connection& subscription : _subscriptions) QObject::disconnect(subscription);
}

}  // namespace lyrette
