#pragma once

#include "core/data/models/vibe.h"

#include <QRgb>

#include <array>
#include <optional>

namespace lyrette {

// The picker's six stops are the vibes in their declared order, quietest on the left.
constexpr int kVibeStops = 6;

// The opaque ink of each stop (the vibe base colours), the same in both themes.
const std::array<QRgb, kVibeStops>& vibeStopColors();

std::optional<int> stopOf(std::optional<Vibe> vibe);
std::optional<Vibe> vibeOfStop(std::optional<int> stop);

}  // namespace lyrette
