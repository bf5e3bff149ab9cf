#pragma once

#include "core/app/links/pending_entry.h"

#include <functional>
#include <memory>
#include <utility>

namespace lyrette {

// The shared behaviour of the intake handlers: each listens to one slot of the link intake
// and, once somebody is signed in and it is still mounted, takes the slot's value and carries
// it out. Before that the value waits in its slot. Catches nothing that execute throws.
template <typename T>
class IntakeExecutor {
 public:
  struct Hooks {
    std::function<bool()> mounted;
    // Whether a profile is present, read without subscribing.
    std::function<bool()> signedIn;
    std::function<void(T)> execute;
    // Runs work after the current frame.
    std::function<void(std::function<void()>)> afterFrame;
    std::function<void()> onSignedOut = {};
  };

  explicit IntakeExecutor(Hooks hooks) : _hooks(std::move(hooks)) {}
  ~IntakeExecutor() { _unbind(); }
  IntakeExecutor(const IntakeExecutor&) = delete;
  IntakeExecutor& operator=(const IntakeExecutor&) = delete;

  // A dependency change of the handler's view: the slot of the current intake (its owner
  // keeps it alive) and whether a profile is present now, which the caller subscribes to.
  void dependenciesChanged(std::shared_ptr<void> owner, PendingEntry<T>* slot, bool signedIn) {
    if (slot != _slot) {
      _unbind();
      _slot = slot;
      _owner = owner;
      if (_slot) _subscription = _slot->subscribe([this] { _onPending(); });
    }
    if (_signedIn && !signedIn && _hooks.onSignedOut) _hooks.onSignedOut();
    _signedIn = signedIn;
    _hooks.afterFrame([alive = std::weak_ptr<bool>(_alive), this] {
      if (alive.lock()) _onPending();
    });
  }

  bool signedIn() const { return _signedIn; }

 private:
  void _unbind() {
    if (_slot && !_owner.expired()) _slot->unsubscribe(_subscription);
    _slot = nullptr;
    _owner.reset();
  }

  void _onPending() {
    if (!_slot || _owner.expired() || !_hooks.mounted() || !_hooks.signedIn()) return;
    if (auto value = _slot->take()) _hooks.execute(std::move(*value));
  }

  Hooks _hooks;
  PendingEntry<T>* _slot = nullptr;
  std::weak_ptr<void> _owner;
  int _subscription = 0;
  bool _signedIn = false;
  // Lets post-frame work that outlives the executor find out.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
