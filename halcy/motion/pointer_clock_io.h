#pragma once

#include <cstdint>
#include <functional>

namespace halcy {

// The monotonic trace clock in microseconds: the base of frame stamps and pointer stamps.
std::int64_t halcyClockNow();
// What brings a pointer event's stamp onto that base; zero here.
std::int64_t halcyPointerClockOffset();

// Replace (tests) or restore (nullptr) the time bases.
void setHalcyClockNow(std::function<std::int64_t()> now);
void setHalcyPointerClockOffset(std::function<std::int64_t()> offset);

}  // namespace halcy
