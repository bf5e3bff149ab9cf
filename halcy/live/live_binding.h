#pragma once

#include "halcy/live/listenable.h"

#include <functional>
#include <memory>

namespace halcy {

// What a render object (here: an item or a transform) does to take per-frame values from a
// listenable: while attached it runs apply on every notification, and every attach runs apply
// once so it catches up with what changed while detached.
class HalcyLiveBinding {
 public:
  HalcyLiveBinding() = default;
  HalcyLiveBinding(const HalcyLiveBinding&) = delete;
  HalcyLiveBinding& operator=(const HalcyLiveBinding&) = delete;
  ~HalcyLiveBinding();

  // Moves the listener to another listenable (only while attached), stores apply and, unless
  // runApply is false (the live stack), runs it once at once.
  void bindLive(HalcyListenable* listenable, std::function<void()> apply, bool runApply = true);
  void attach();
  void detach();
  void setAttached(bool attached) { attached ? attach() : detach(); }

  bool isAttached() const { return _attached; }
  bool isListening() const { return _subscription != 0; }
  HalcyListenable* listenable() const { return _listenable; }

 private:
  void onLive();
  void listen();
  void unlisten();

  HalcyListenable* _listenable = nullptr;
  std::weak_ptr<const void> _listenableLifetime;
  std::function<void()> _apply;
  HalcyListenerId _subscription = 0;
  bool _attached = false;
};

}  // namespace halcy
