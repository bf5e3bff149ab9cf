#include "core/widgets/vibe_picker/vibe_picker_logic.h"

#include "core/widgets/vibe_picker/vibe_stops.h"

namespace lyrette {

namespace {

double rowPositionOf(Vibe vibe) {
  return (static_cast<int>(vibe) + 0.5) / kVibeStops;
}

}  // namespace

VibePickerLogic::VibePickerLogic(std::optional<Vibe> value)
    : _value(value),
      _rowPosition(value ? rowPositionOf(*value) : 0.5),
      _body(value.has_value()),
      _track(_body, 0, QColor()),
      _axis(kVibeStops, stopOf(value)) {
  _axis.onSelect = [this](int index) { select(index); };
  _axis.onActive = [this](std::optional<int> index) { live(index); };
  _axis.setTrack(&_track);
}

void VibePickerLogic::setValue(std::optional<Vibe> value) {
  if (value == _value) return;
  _value = value;
  if (_preview == _value) _preview.reset();
  _axis.setValue(stopOf(value));
  settleRow();
  if (onShownChanged) onShownChanged();
}

void VibePickerLogic::setReduceMotion(bool on) {
  _reduceMotion = on;
  _axis.setReduceMotion(on);
  build();
}

void VibePickerLogic::setTrack(double height, QColor color) {
  // Kept when unchanged: the track keeps the band's shape between paints.
  if (height == _track.height() && color == _track.color()) return;
  _track = VibeInkTrack(_body, height, color);
  _axis.setTrack(&_track);
}

InkTrackFrame VibePickerLogic::paint(QSizeF size) {
  const QRectF pill = VibeInkPainter::rectIn(_axis.motion(), size, kVibeStops, _reduceMotion);
  return _track.paint(size, pill);
}

void VibePickerLogic::select(int index) {
  std::optional<Vibe> vibe = vibeOfStop(index);
  // Picking the current vibe again clears it.
  if (vibe == _value) vibe.reset();
  choose(vibe);
}

void VibePickerLogic::build() {
  settleRow();
  if (_reduceMotion) _body.finish();
}

// The body follows at the next build: by then the owner has usually adopted the choice, so the
// bar does not stand up for a moment between the release and the new value.
void VibePickerLogic::choose(std::optional<Vibe> vibe) {
  _preview.reset();
  if (onShownChanged) onShownChanged();
  if (lightImpact) lightImpact();
  if (onChanged) onChanged(vibe);
}

void VibePickerLogic::live(std::optional<int> index) {
  std::optional<Vibe> vibe = vibeOfStop(index);
  if (vibe == _value) vibe.reset();
  _preview = vibe;
  settleRow();
  if (onShownChanged) onShownChanged();
}

void VibePickerLogic::settleRow() {
  const std::optional<Vibe> now = shown();
  if (now) _rowPosition = rowPositionOf(*now);
  _body.setLying(_reduceMotion, now.has_value(), _rowPosition);
}

VibeLegendMode vibeLegendModeFor(const std::array<double, 6>& mutedLabels, double quieter,
                                 double louder, double widestRegular, double available) {
  bool fits = true;
  for (double label : mutedLabels) fits = fits && label + 4 <= available / 6;
  if (fits) return VibeLegendMode::cells;
  if (quieter + louder + widestRegular + 16 > available) return VibeLegendMode::endsTwoRows;
  return VibeLegendMode::ends;
}

}  // namespace lyrette
