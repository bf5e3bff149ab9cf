#include "halcy/motion/pointer_clock_io.h"

#include <chrono>

namespace halcy {

namespace {

std::function<std::int64_t()>& nowOverride() {
  static std::function<std::int64_t()> function;
  return function;
}

std::function<std::int64_t()>& offsetOverride() {
  static std::function<std::int64_t()> function;
  return function;
}

}  // namespace

std::int64_t halcyClockNow() {
  if (nowOverride()) return nowOverride()();
  static const auto origin = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               origin)
      .count();
}

std::int64_t halcyPointerClockOffset() {
  return offsetOverride() ? offsetOverride()() : 0;
}

void setHalcyClockNow(std::function<std::int64_t()> now) {
  nowOverride() = std::move(now);
}

void setHalcyPointerClockOffset(std::function<std::int64_t()> offset) {
  offsetOverride() = std::move(offset);
}

}  // namespace halcy
