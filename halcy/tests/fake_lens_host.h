#pragma once

#include "halcy/lens/lens_driver.h"

#include <functional>
#include <utility>

// A control host with a hand-driven clock and frame for the lens controls' models.
struct FakeLensHost {
  halcy::HalcyLensHost ports() {
    return {.now = [this] { return time; },
            .wake = [this] { ++wakes; },
            .rebuild = [this] { ++rebuilds; },
            .reconcileAfterFrame =
                [this](std::function<bool()> action) { pending = std::move(action); }};
  }
  // The frame after: the host runs the latest reconcile; true when it moved the lens.
  bool frame() { return pending && std::exchange(pending, nullptr)(); }

  double time = 0;
  int wakes = 0;
  int rebuilds = 0;
  std::function<bool()> pending;
};
