// Notifiers and changes: order, removal during a pass, lazy subscription.

#include "halcy/live/frame_sync.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace halcy;

namespace {

// Lets a test start a pass directly, with no value change behind it.
struct Source final : HalcyNotifier {
  void notify() { notifyListeners(); }
};

}  // namespace

TEST(HalcyNotifier, CallsInOrderAndSkipsListenersAddedDuringThePass) {
  Source source;
  std::vector<int> calls;
  source.addListener([&] {
    calls.push_back(1);
    // This adds one more listener on every pass. The second pass therefore runs the 3 added in the
    // first and adds another, which waits for a third pass.
    source.addListener([&] { calls.push_back(3); });
  });
  source.addListener([&] { calls.push_back(2); });
  source.notify();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  source.notify();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST(HalcyNotifier, AListenerRemovedDuringThePassIsNotCalledAfterItsOwnerIsGone) {
  Source source;
  // The first listener destroys the owner of the second, which removes its listener as it
  // goes; the second must not run on a dead owner.
  struct Owner {
    Source& source;
    HalcyListenerId id;
    // The count is shared so that it can still be read after the owner is destroyed.
    std::shared_ptr<int> calls;
    explicit Owner(Source& s, std::shared_ptr<int> c) : source(s), calls(std::move(c)) {
      id = source.addListener([this] { ++*calls; });
    }
    ~Owner() { source.removeListener(id); }
  };
  auto calls = std::make_shared<int>(0);
  std::unique_ptr<Owner> owner;
  int firstCalls = 0;
  // Registered before the owner exists, so that it runs ahead of the owner's listener. It captures
  // the pointer by reference and sees the value assigned below.
  source.addListener([&] {
    ++firstCalls;
    owner.reset();
  });
  owner = std::make_unique<Owner>(source, calls);
  int lastCalls = 0;
  source.addListener([&] { ++lastCalls; });
  source.notify();
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(*calls, 0);
  EXPECT_EQ(lastCalls, 1);  // a removal does not keep the others of the pass from running
  // The first and last listeners remain; the destructor took the owner's with it.
  EXPECT_EQ(source.listenerCount(), 2);
}

TEST(HalcyNotifier, SelfRemovalAndDestructionDuringAPass) {
  auto source = std::make_unique<Source>();
  int calls = 0;
  // The id is known only after addListener returns, so the listener captures the variable by
  // reference and reads it when called.
  HalcyListenerId self = 0;
  self = source->addListener([&] {
    ++calls;
    source->removeListener(self);
  });
  source->addListener([&] { ++calls; });
  source->notify();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(source->listenerCount(), 1);

  // A listener may destroy the notifier itself.
  source->addListener([&] { source.reset(); });
  source->addListener([&] { ADD_FAILURE() << "called on a destroyed notifier"; });
  // The notifier disappears in the middle of its own pass, which must end there without touching
  // its members or calling the listener that follows.
  source->notify();
  EXPECT_EQ(source, nullptr);
}

TEST(HalcyValueNotifier, NotifiesOnlyOnChange) {
  HalcyValueNotifier<int> value(1);
  int calls = 0;
  value.addListener([&] { ++calls; });
  value.setValue(1);
  value.setValue(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(value.value(), 2);
}

TEST(HalcyChanges, NotifiesOnlyWhenTheSelectionChangesAndSubscribesLazily) {
  HalcyValueNotifier<int> source(10);
  HalcyChanges<bool> sign(source, [&] { return source.value() >= 0; });
  EXPECT_FALSE(source.hasListeners());

  int calls = 0;
  const HalcyListenerId id = sign.addListener([&] { ++calls; });
  EXPECT_TRUE(source.hasListeners());
  // 11 and 12 leave the selected value at true, so the source notifies but the listener does not
  // run. -1 flips it to false, and -2 keeps it there.
  source.setValue(11);
  source.setValue(12);
  EXPECT_EQ(calls, 0);
  source.setValue(-1);
  EXPECT_EQ(calls, 1);
  source.setValue(-2);
  EXPECT_EQ(calls, 1);

  sign.removeListener(id);
  EXPECT_FALSE(source.hasListeners());

  // The last value is re-taken when the first listener arrives again.
  source.setValue(5);
  sign.addListener([&] { ++calls; });
  source.setValue(6);
  // 5 flipped the sign to true while nobody listened. Comparing 6 with the old false would count a
  // second call; the value taken on subscribing makes it no change.
  EXPECT_EQ(calls, 1);
}

TEST(HalcyChanges, ASelfRemovingListenerDoesNotStopTheOthers) {
  HalcyValueNotifier<int> source(0);
  HalcyChanges<int> changes(source, [&] { return source.value(); });
  int calls = 0;
  HalcyListenerId self = 0;
  self = changes.addListener([&] {
    ++calls;
    changes.removeListener(self);
  });
  changes.addListener([&] { ++calls; });
  source.setValue(1);
  // One call comes from the listener that removed itself and one from the listener after it.
  EXPECT_EQ(calls, 2);
}

TEST(HalcyFixed, AddsNoListener) {
  HalcyFixed<int> fixed(3);
  EXPECT_TRUE(fixed.isFixed());
  EXPECT_EQ(fixed.value(), 3);
}

TEST(HalcyMergedListenable, ListensToItsSourcesOnlyWhileListenedTo) {
  Source a;
  Source b;
  // The sources are passed by pointer and are declared first, so they outlive the merged object.
  HalcyMergedListenable merged({&a, &b});
  EXPECT_FALSE(a.hasListeners());
  int calls = 0;
  const HalcyListenerId id = merged.addListener([&] { ++calls; });
  a.notify();
  b.notify();
  EXPECT_EQ(calls, 2);
  merged.removeListener(id);
  // Removing the last listener must release both sources, not only the one that fired last.
  EXPECT_FALSE(a.hasListeners());
  EXPECT_FALSE(b.hasListeners());
}
