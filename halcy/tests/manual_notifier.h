#pragma once

#include "halcy/live/listenable.h"

namespace halcy::testing {

// A notifier the test fires by hand, as a channel or an animation would.
struct Tick final : HalcyNotifier {
  void fire() { notifyListeners(); }
};

}  // namespace halcy::testing
