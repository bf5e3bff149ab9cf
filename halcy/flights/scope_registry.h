#pragma once

#include "halcy/live/listenable.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace halcy {

// Tag ids are compared strictly: same type and equal value, so "2" is not 2.
bool halcySameTagId(const QVariant& a, const QVariant& b);
QString halcyTagIdText(const QVariant& id);

// One tagged surface as the registry sees it.
class HalcyTagHandle {
 public:
  virtual ~HalcyTagHandle() = default;
  virtual QVariant tagId() const = 0;
  // False while the tag is out of the tree (being moved).
  virtual bool isActive() const = 0;
  virtual bool isMounted() const = 0;
  bool isTreeActive() const { return isActive() && isMounted(); }
  virtual void hideForFlight() = 0;
  virtual void reveal() = 0;
};

// What the registry needs of a flight: its tag, and the release of its resources (controller,
// scrim channel, content revision counter, theme carrier), which happens at most once.
class HalcyScopeFlight {
 public:
  virtual ~HalcyScopeFlight() = default;
  virtual QVariant tagId() const = 0;
  virtual void setTagId(QVariant id) = 0;
  virtual HalcyTagHandle* tag() const = 0;
  virtual void abort() = 0;
  virtual void sourceDependenciesChanged() {}
  // The tag is being destroyed: the flight must never reach it again.
  virtual void detachTag() = 0;

  void release();
  bool isReleased() const { return _released; }

 protected:
  virtual void releaseResources() = 0;

 private:
  bool _released = false;
};

using HalcyScopeFlightPtr = std::shared_ptr<HalcyScopeFlight>;

// The registry of a scope: which tag holds each id (with the tags waiting for a held id), the
// live flight of each id, and the retired flights whose resources are still to be released.
class HalcyScopeRegistry {
 public:
  // postFrame runs its callback once after the next frame.
  explicit HalcyScopeRegistry(std::function<void(std::function<void()>)> postFrame);
  ~HalcyScopeRegistry();
  HalcyScopeRegistry(const HalcyScopeRegistry&) = delete;
  HalcyScopeRegistry& operator=(const HalcyScopeRegistry&) = delete;

  // A second tag for a held id is reported, not thrown: it waits, and the first keeps the id.
  void registerTag(const QVariant& id, HalcyTagHandle* tag);
  // A released id goes to the oldest tag waiting for it.
  void unregisterTag(const QVariant& id, HalcyTagHandle* tag);
  // Moves the live flight of oldId to the tag's new id when it belongs to that tag.
  void retagFlight(const QVariant& oldId, HalcyTagHandle* tag);

  // Throws HalcyError when no active, mounted tag holds the id.
  HalcyTagHandle* tagOf(const QVariant& id) const;
  HalcyTagHandle* tryTagOf(const QVariant& id) const;
  // The tag holding the id, whatever its state.
  HalcyTagHandle* holderOf(const QVariant& id) const;
  int waitingFor(const QVariant& id) const;
  bool isWaiting(const QVariant& id, const HalcyTagHandle* tag) const;
  HalcyScopeFlightPtr liveFlightOf(const QVariant& id) const;
  // The tag is being destroyed: every live flight from it lets go of it.
  void detachTag(const HalcyTagHandle* tag);

  void adoptFlight(const HalcyScopeFlightPtr& flight);
  void retireFlight(const HalcyScopeFlightPtr& flight);
  const std::vector<HalcyScopeFlightPtr>& retiredFlights() const { return _retired; }
  HalcyValueNotifier<HalcyScopeFlightPtr>& currentFlight() { return _current; }

  // Aborts live flights, releases retired ones; later frames do nothing.
  void dispose();
  bool isDisposed() const { return _disposed; }

 private:
  struct TagEntry {
    QVariant id;
    HalcyTagHandle* holder;
    std::vector<HalcyTagHandle*> waiting;
  };
  struct FlightEntry {
    QVariant id;
    HalcyScopeFlightPtr flight;
  };
  TagEntry* entryOf(const QVariant& id);
  const TagEntry* entryOf(const QVariant& id) const;
  std::vector<FlightEntry>::iterator liveEntryOf(const QVariant& id);
  void releaseRetiredAfterFrame();

  std::function<void(std::function<void()>)> _postFrame;
  std::vector<TagEntry> _tags;
  std::vector<FlightEntry> _live;
  std::vector<HalcyScopeFlightPtr> _retired;
  HalcyValueNotifier<HalcyScopeFlightPtr> _current{nullptr};
  bool _disposed = false;
  std::shared_ptr<HalcyScopeRegistry*> _self;
};

}  // namespace halcy
