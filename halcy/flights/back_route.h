#pragma once

#include "halcy/flights/flight.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <vector>

namespace halcy {

// The Back entries of one route, newest last. Back takes the newest one off and runs its
// callback; an owner removing its own entry runs it too.
class HalcyBackEntries : public HalcyBackRoute {
 public:
  HalcyBackEntryId addEntry(std::function<void()> onRemoved) override;
  void removeEntry(HalcyBackEntryId entry) override;
  // Back was pressed: false when there is no entry to take.
  bool handleBack();
  bool hasEntries() const { return !_entries.empty(); }
  int entryCount() const { return static_cast<int>(_entries.size()); }

 private:
  struct Entry {
    HalcyBackEntryId id;
    std::function<void()> onRemoved;
  };
  std::vector<Entry> _entries;
  HalcyBackEntryId _next = 1;
};

// A window's own route: Escape or the Back key that no focused item took reaches the window's
// root item, which takes the newest entry. Used where no page route is found.
class HalcyWindowBackRoute final : public HalcyBackEntries {
 public:
  // The window's route, made on first use and kept while the window lives.
  static std::shared_ptr<HalcyWindowBackRoute> of(QQuickWindow* window);
  explicit HalcyWindowBackRoute(QQuickWindow* window);
  ~HalcyWindowBackRoute() override;

  bool isActive() const override { return !_window.isNull(); }

 private:
  class KeyFilter;
  QPointer<QQuickWindow> _window;
  std::unique_ptr<KeyFilter> _filter;
};

// Finds the route of a launching item; the application installs its navigator's per-page
// back interceptor here. Without one, or when it finds none, the window's route is used.
using HalcyBackRouteLookup = std::function<HalcyBackRoutePtr(const QQuickItem* context)>;
void setHalcyBackRouteLookup(HalcyBackRouteLookup lookup);
HalcyBackRoutePtr halcyBackRouteOf(const QQuickItem* context);

}  // namespace halcy
