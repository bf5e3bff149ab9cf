#include "halcy/live/live_binding.h"

namespace halcy {

HalcyLiveBinding::~HalcyLiveBinding() {
  unlisten();
}

void HalcyLiveBinding::bindLive(HalcyListenable* listenable, std::function<void()> apply,
                                bool runApply) {
  if (listenable != _listenable) {
    if (_attached) unlisten();
    _listenable = listenable;
    if (_attached) listen();
  }
  _apply = std::move(apply);
  if (runApply && _apply) _apply();
}

void HalcyLiveBinding::attach() {
  if (_attached) return;
  _attached = true;
  listen();
  if (_apply) _apply();
}

void HalcyLiveBinding::detach() {
  if (!_attached) return;
  unlisten();
  _attached = false;
}

void HalcyLiveBinding::onLive() {
  if (_apply) _apply();
}

void HalcyLiveBinding::listen() {
  // A fixed value never notifies: no listener is added for it.
  if (_listenable && !_listenable->isFixed()) {
    _subscription = _listenable->addListener([this] { onLive(); });
    _listenableLifetime = _listenable->lifetime();
  }
}

void HalcyLiveBinding::unlisten() {
  // The listenable may be gone already (its owner went first): its listeners went with it.
  if (_listenable && _subscription != 0 && !_listenableLifetime.expired())
    _listenable->removeListener(_subscription);
  _subscription = 0;
}

}  // namespace halcy
