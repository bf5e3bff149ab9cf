#include "halcy/live/listenable.h"

#include <algorithm>

namespace halcy {

HalcyNotifier::~HalcyNotifier() {
  if (_destroyed) *_destroyed = true;
}

HalcyListenerId HalcyNotifier::addListener(std::function<void()> listener) {
  const HalcyListenerId id = _nextId++;
  _entries.push_back(Entry{id, std::move(listener)});
  ++_live;
  return id;
}

void HalcyNotifier::removeListener(HalcyListenerId id) {
  for (auto it = _entries.begin(); it != _entries.end(); ++it) {
    if (it->id != id || !it->listener) continue;
    --_live;
    if (_passes > 0) {
      // A pass is walking the list: leave a tombstone and compact afterwards.
      it->listener = nullptr;
      _needsCompaction = true;
    } else {
      _entries.erase(it);
    }
    return;
  }
}

void HalcyNotifier::dispose() {
  for (Entry& entry : _entries) entry.listener = nullptr;
  _live = 0;
  if (_passes > 0) {
    _needsCompaction = true;
  } else {
    _entries.clear();
  }
}

void HalcyNotifier::notifyListeners() {
  if (_live == 0) return;
  bool destroyed = false;
  bool* outer = _destroyed;
  _destroyed = &destroyed;
  ++_passes;
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!_entries[i].listener) continue;
    // Copied: the listener may remove itself, which clears the stored function.
    const std::function<void()> listener = _entries[i].listener;
    listener();
    if (destroyed) {
      if (outer) *outer = true;
      return;
    }
  }
  --_passes;
  _destroyed = outer;
  if (_passes == 0 && _needsCompaction) compact();
}

void HalcyNotifier::compact() {
  _needsCompaction = false;
  std::erase_if(_entries, [](const Entry& e) { return !e.listener; });
}

HalcyMergedListenable::HalcyMergedListenable(std::vector<HalcyListenable*> sources)
    : _sources(std::move(sources)) {}

HalcyMergedListenable::~HalcyMergedListenable() {
  unsubscribe();
}

HalcyListenerId HalcyMergedListenable::addListener(std::function<void()> listener) {
  const bool first = !hasListeners();
  const HalcyListenerId id = HalcyNotifier::addListener(std::move(listener));
  if (first) subscribe();
  return id;
}

void HalcyMergedListenable::removeListener(HalcyListenerId id) {
  HalcyNotifier::removeListener(id);
  if (!hasListeners()) unsubscribe();
}

void HalcyMergedListenable::subscribe() {
  for (HalcyListenable* source : _sources) {
    if (source)
      _subscriptions.push_back(source->addListener([this] { notifyListeners(); }));
    else
      _subscriptions.push_back(0);
  }
}

void HalcyMergedListenable::unsubscribe() {
  for (std::size_t i = 0; i < _subscriptions.size(); ++i) {
    if (_sources[i]) _sources[i]->removeListener(_subscriptions[i]);
  }
  _subscriptions.clear();
}

}  // namespace halcy
