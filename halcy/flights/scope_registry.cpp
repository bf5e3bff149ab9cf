/*
 * Keeps, for one scope, the tag holding each id and the flight live on it, in plain vectors
 * searched by strict id comparison. A flight comes in through adoptFlight and leaves through
 * retireFlight, but its resources go later: at the next adoption, in a frame callback or on
 * disposal. Tags are raw pointers the registry does not own, so a tag must be unregistered and
 * detached before it is destroyed. Disposal is final, and a flight retired after it is released at
 * once.
 */
#include "halcy/flights/scope_registry.h"

#include "halcy/errors/halcy_error.h"

#include <algorithm>

namespace halcy {

// QVariant's own equality converts between numeric types, so without the type check an int 2 and a
// double 2.0 would count as one id.
bool halcySameTagId(const QVariant& a, const QVariant& b) {
  return a.metaType() == b.metaType() && a == b;
}

QString halcyTagIdText(const QVariant& id) {
  // The id's own text, a text id unquoted.
  const QString text = id.toString();
  // An id that has a value but no text form is named by its type: a QPoint prints as "QPoint", and
  // an empty text id as "QString".
  return text.isEmpty() && !id.isNull() ? QString::fromUtf8(id.typeName()) : text;
}

void HalcyScopeFlight::release() {
  if (_released) return;
  // Set before the virtual call, so a release() reached from within releaseResources returns
  // early.
  _released = true;
  releaseResources();
}

// _self is the lifetime token for frame callbacks: they hold it weakly, and it expires with the
// registry.
HalcyScopeRegistry::HalcyScopeRegistry(std::function<void(std::function<void()>)> postFrame)
    : _postFrame(std::move(postFrame)), _self(std::make_shared<HalcyScopeRegistry*>(this)) {}

HalcyScopeRegistry::~HalcyScopeRegistry() {
  dispose();
}

HalcyScopeRegistry::TagEntry* HalcyScopeRegistry::entryOf(const QVariant& id) {
  auto found = std::find_if(_tags.begin(), _tags.end(),
                            [&](const TagEntry& entry) { return halcySameTagId(entry.id, id); });
  // The pointer leads into _tags and is good only until an entry is added or erased.
  return found == _tags.end() ? nullptr : &*found;
}

const HalcyScopeRegistry::TagEntry* HalcyScopeRegistry::entryOf(const QVariant& id) const {
  return const_cast<HalcyScopeRegistry*>(this)->entryOf(id);
}

std::vector<HalcyScopeRegistry::FlightEntry>::iterator HalcyScopeRegistry::liveEntryOf(
    const QVariant& id) {
  return std::find_if(_live.begin(), _live.end(),
                      [&](const FlightEntry& entry) { return halcySameTagId(entry.id, id); });
}

void HalcyScopeRegistry::registerTag(const QVariant& id, HalcyTagHandle* tag) {
  TagEntry* entry = entryOf(id);
  if (!entry) {
    _tags.push_back({id, tag, {}});
    return;
  }
  HalcyTagHandle* holder = entry->holder;
  // The id changes hands when nobody holds it or its holder is out of the tree. The displaced
  // holder is not queued; a tag that was waiting leaves the queue as it becomes holder.
  if (!holder || holder == tag || !holder->isActive() || !holder->isMounted()) {
    entry->holder = tag;
    std::erase(entry->waiting, tag);
    return;
  }
  // A tag registering again for the same held id keeps its one place in the queue, though the
  // duplicate is reported each time.
  if (std::find(entry->waiting.begin(), entry->waiting.end(), tag) == entry->waiting.end()) {
    entry->waiting.push_back(tag);
  }
  const QString text = halcyTagIdText(id);
  halcyReportError(
      HalcyError(QStringLiteral("Duplicate HalcyTag(id: %1) in one HalcyScope.").arg(text),
                 QStringLiteral("Tag ids must be unique within a scope: a flight launched from "
                                "this id could not know which surface to take off from. The tag "
                                "registered first keeps the id."),
                 QStringLiteral("Give each tag its own id (for list rows, include the row key), "
                                "or put the second tag under its own HalcyScope.")),
      QStringLiteral("while registering a HalcyTag"));
}

void HalcyScopeRegistry::unregisterTag(const QVariant& id, HalcyTagHandle* tag) {
  TagEntry* entry = entryOf(id);
  if (!entry) return;
  // The tag may be a waiter rather than the holder; then it only leaves the queue and the id stays
  // where it is.
  std::erase(entry->waiting, tag);
  if (entry->holder == tag) {
    entry->holder = nullptr;
    if (!entry->waiting.empty()) {
      // With A holding and [B, C] waiting, unregistering A makes B the holder and leaves [C].
      entry->holder = entry->waiting.front();
      entry->waiting.erase(entry->waiting.begin());
    }
  }
  if (!entry->holder && entry->waiting.empty()) {
    // Matched by address, as entry points into this very vector; it must not be used after the
    // erase.
    std::erase_if(_tags, [&](const TagEntry& candidate) { return &candidate == entry; });
  }
}

void HalcyScopeRegistry::retagFlight(const QVariant& oldId, HalcyTagHandle* tag) {
  auto live = liveEntryOf(oldId);
  // The id may by now carry a flight launched from another tag, which must stay where it is.
  if (live == _live.end() || live->flight->tag() != tag) return;
  // The tag must already report its new id when this is called.
  const QVariant newId = tag->tagId();
  // Copied before the erase, which destroys the entry and its reference to the flight.
  HalcyScopeFlightPtr flight = live->flight;
  _live.erase(live);
  // The flight's own id has to match its entry's, because retireFlight looks the entry up by
  // flight->tagId().
  flight->setTagId(newId);
  auto existing = liveEntryOf(newId);
  if (existing != _live.end()) {
    existing->flight = flight;
  } else {
    _live.push_back({newId, flight});
  }
}

HalcyTagHandle* HalcyScopeRegistry::holderOf(const QVariant& id) const {
  const TagEntry* entry = entryOf(id);
  return entry ? entry->holder : nullptr;
}

int HalcyScopeRegistry::waitingFor(const QVariant& id) const {
  const TagEntry* entry = entryOf(id);
  return entry ? static_cast<int>(entry->waiting.size()) : 0;
}

bool HalcyScopeRegistry::isWaiting(const QVariant& id, const HalcyTagHandle* tag) const {
  const TagEntry* entry = entryOf(id);
  return entry &&
         std::find(entry->waiting.begin(), entry->waiting.end(), tag) != entry->waiting.end();
}

HalcyTagHandle* HalcyScopeRegistry::tryTagOf(const QVariant& id) const {
  HalcyTagHandle* holder = holderOf(id);
  // A tag being moved still holds its id but is not offered as a surface to fly from.
  return holder && holder->isTreeActive() ? holder : nullptr;
}

HalcyTagHandle* HalcyScopeRegistry::tagOf(const QVariant& id) const {
  if (HalcyTagHandle* tag = tryTagOf(id)) return tag;
  throw HalcyError(
      QStringLiteral("No HalcyTag(id: %1) is mounted in this HalcyScope.").arg(halcyTagIdText(id)),
      QString(),
      QStringLiteral("Check that the id matches the tag exactly (type included: \"2\" != 2), that "
                     "the tag is built before the halcy launches, and that the tag sits under "
                     "the SAME HalcyScope as the launching context."));
}

HalcyScopeFlightPtr HalcyScopeRegistry::liveFlightOf(const QVariant& id) const {
  auto live = const_cast<HalcyScopeRegistry*>(this)->liveEntryOf(id);
  if (live == _live.end()) return nullptr;
  // A flight with no tag, or with one out of the tree, stays in _live but is not handed out.
  HalcyTagHandle* tag = live->flight->tag();
  return tag && tag->isTreeActive() ? live->flight : nullptr;
}

void HalcyScopeRegistry::detachTag(const HalcyTagHandle* tag) {
  for (const FlightEntry& entry : _live) {
    // The loop walks _live itself, so detachTag must not adopt, retire or retag flights.
    if (entry.flight->tag() == tag) entry.flight->detachTag();
  }
}

void HalcyScopeRegistry::adoptFlight(const HalcyScopeFlightPtr& flight) {
  if (_disposed || !flight) return;
  auto live = liveEntryOf(flight->tagId());
  if (live != _live.end()) {
    live->flight = flight;
  } else {
    _live.push_back({flight->tagId(), flight});
  }
  // Set before the old flights are released, so the current flight is already the new one when
  // their resources go.
  _current.setValue(flight);
  // Emptying the member first lets a release() that retires another flight append to _retired
  // without upsetting this loop.
  const std::vector<HalcyScopeFlightPtr> retired = std::exchange(_retired, {});
  for (const HalcyScopeFlightPtr& old : retired) {
    // A flight adopted again after being retired leaves the retired list unreleased.
    if (old != flight) old->release();
  }
}

void HalcyScopeRegistry::retireFlight(const HalcyScopeFlightPtr& flight) {
  if (!flight) return;
  auto live = liveEntryOf(flight->tagId());
  // A newer flight may have taken over the id; its entry must survive the older one's retirement.
  if (live != _live.end() && live->flight == flight) _live.erase(live);
  _retired.push_back(flight);
  // Frame callbacks do nothing after disposal and no adoption is accepted, so nothing later would
  // release this flight.
  if (_disposed) {
    flight->release();
    _retired.clear();
    return;
  }
  releaseRetiredAfterFrame();
}

void HalcyScopeRegistry::releaseRetiredAfterFrame() {
  // Without a frame hook, retired flights wait for the next adoption or for disposal.
  if (!_postFrame) return;
  std::weak_ptr<HalcyScopeRegistry*> self = _self;
  _postFrame([self] {
    const auto alive = self.lock();
    if (!alive || (*alive)->_disposed) return;
    HalcyScopeRegistry& registry = **alive;
    // The current flight stays retired, unreleased, until a later adoption or disposal.
    const HalcyScopeFlightPtr current = registry._current.value();
    std::vector<HalcyScopeFlightPtr> keep;
    const std::vector<HalcyScopeFlightPtr> retired = std::exchange(registry._retired, {});
    for (const HalcyScopeFlightPtr& flight : retired) {
      if (flight == current) {
        keep.push_back(flight);
      } else {
        flight->release();
      }
    }
    // With [A, B] retired and B current, A is released and B goes back, ahead of any flight
    // retired while A was being released.
    registry._retired.insert(registry._retired.begin(), keep.begin(), keep.end());
  });
}

void HalcyScopeRegistry::dispose() {
  if (_disposed) return;
  _disposed = true;
  // Moved out first because abort() may lead back into retireFlight, which would erase from _live
  // during the loop. With the flag set, that call releases the flight directly.
  std::vector<FlightEntry> live = std::exchange(_live, {});
  for (const FlightEntry& entry : live) entry.flight->abort();
  const std::vector<HalcyScopeFlightPtr> retired = std::exchange(_retired, {});
  for (const HalcyScopeFlightPtr& flight : retired) flight->release();
  _current.setValue(nullptr);
  _current.dispose();
}

}  // namespace halcy
