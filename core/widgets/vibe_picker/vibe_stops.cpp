#include "core/widgets/vibe_picker/vibe_stops.h"

#include "core/app/theme/app_palette.h"

namespace lyrette {

const std::array<QRgb, kVibeStops>& vibeStopColors() {
  static const std::array<QRgb, kVibeStops> colors = [] {
    std::array<QRgb, kVibeStops> made{};
    for (Vibe vibe : enumValues<Vibe>()) {
      made[static_cast<std::size_t>(vibe)] = AppPalette::vibeBase(enumNameText(vibe)).rgba();
    }
    return made;
  }();
  return colors;
}

std::optional<int> stopOf(std::optional<Vibe> vibe) {
  if (!vibe) return std::nullopt;
  return static_cast<int>(*vibe);
}

std::optional<Vibe> vibeOfStop(std::optional<int> stop) {
  if (!stop || *stop < 0 || *stop >= kVibeStops) return std::nullopt;
  return static_cast<Vibe>(*stop);
}

}  // namespace lyrette
