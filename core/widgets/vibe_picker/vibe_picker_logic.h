#pragma once

#include "core/data/models/vibe.h"
#include "core/widgets/vibe_picker/ink_axis_logic.h"
#include "core/widgets/vibe_picker/ink_body_wave.h"
#include "core/widgets/vibe_picker/ink_track.h"

#include <QColor>

#include <array>
#include <functional>
#include <optional>

namespace lyrette {

// The vibe picker without a window: the choice rules over the ink axis, the live preview of
// the stop under the finger, and the body's shape (lying while a vibe is shown). It reports
// choices but stores none: the owner hands the new value back with setValue.
class VibePickerLogic {
 public:
  explicit VibePickerLogic(std::optional<Vibe> value);

  // A finished choice, none when the current vibe was picked again.
  std::function<void(std::optional<Vibe>)> onChanged;
  std::function<void()> lightImpact;
  // The shown vibe or the active stop changed.
  std::function<void()> onShownChanged;

  void setValue(std::optional<Vibe> value);
  void setReduceMotion(bool on);
  // A build of the view: the body follows the shown vibe; with reduced motion it jumps.
  void build();
  // The bar box's height (the tap zone) and its outline colour.
  void setTrack(double height, QColor color);

  std::optional<Vibe> value() const { return _value; }
  std::optional<Vibe> preview() const { return _preview; }
  std::optional<Vibe> shown() const { return _preview ? _preview : _value; }
  double rowPosition() const { return _rowPosition; }
  bool reduceMotion() const { return _reduceMotion; }

  InkAxisLogic& axis() { return _axis; }
  InkBodyWave& body() { return _body; }
  const VibeInkTrack& track() const { return _track; }
  // The pill of a bar of the given size and what one paint of it draws.
  InkTrackFrame paint(QSizeF size);

 private:
  void select(int index);
  void choose(std::optional<Vibe> vibe);
  void live(std::optional<int> index);
  void settleRow();

  std::optional<Vibe> _value;
  std::optional<Vibe> _preview;
  bool _reduceMotion = false;
  double _rowPosition = 0.5;
  InkBodyWave _body;
  VibeInkTrack _track;
  InkAxisLogic _axis;
};

// How the legend under the bar names the vibes.
enum class VibeLegendMode {
  // Six cells, one label each.
  cells,
  // "quieter", the shown vibe's word, "louder" in one row.
  ends,
  // "quieter" and "louder" in one row, the shown word under them.
  endsTwoRows,
};

// The legend's mode from measured widths: the six labels in the muted style, the end words in
// the muted style and the widest label in the regular style.
VibeLegendMode vibeLegendModeFor(const std::array<double, 6>& mutedLabels, double quieter,
                                 double louder, double widestRegular, double available);

}  // namespace lyrette
