#include "core/widgets/sheets/sheet_placement.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace SheetPlacement {

namespace {
constexpr double sideMargin = 16;
constexpr double topMargin = 16;
constexpr double bottomMargin = 24;
constexpr double hingeRoom = 280;
}  // namespace

bool isWide(double windowWidth) {
  return windowWidth >= wideWindow;
}

Card card(QSizeF available, double cardHeight, bool keyboardOpen) {
  Card result;
  result.width = std::clamp(available.width() - 2 * sideMargin, 0.0, cardMaxWidth);
  // A short card stands at a fifth of the height; a tall one rises to keep 24 px below it.
  const double fifth = std::max(topMargin, 0.2 * available.height());
  const double topLimit = keyboardOpen ? topMargin : fifth;
  result.maxHeight = std::max(0.0, available.height() - topLimit - bottomMargin);
  const double height = std::min(cardHeight, result.maxHeight);
  result.top = std::max(topMargin, std::min(fifth, available.height() - bottomMargin - height));
  return result;
}

double layerStageBottom(double barInset, double keyboardHeight) {
  const double k = keyboardHeight;
  return std::max(barInset, k + std::clamp(k - barInset - 62, 0.0, 12.0));
}

std::optional<double> besideHinge(std::optional<double> hingeRight, double windowWidth) {
  if (!hingeRight || windowWidth - *hingeRight < hingeRoom) return std::nullopt;
  return *hingeRight;
}

}  // namespace SheetPlacement

bool PullToClose::down(int pointerId, bool touch) {
  if (!touch || _pointer) return false;
  _pointer = pointerId;
  _movement = {};
  _pulling = false;
  return true;
}

void PullToClose::move(int pointerId, QPointF delta, bool keyboardUp) {
  if (_pointer != pointerId) return;
  if (!_pulling) {
    _movement += delta;
    const double dy = _movement.y();
    if (dy == 0 || std::abs(dy) <= decideDistance || std::abs(dy) <= std::abs(_movement.x()))
      return;
    if (dy < 0 || keyboardUp) {
      _pointer.reset();
      return;
    }
    _pulling = true;
  }
  // Above the rest position the layer follows only a quarter of the movement.
  const double next = _offset + delta.y();
  _offset = next < 0 ? _offset + delta.y() / 4 : next;
}

PullToClose::Release PullToClose::up(int pointerId, double velocity) {
  if (_pointer != pointerId) return Release::none;
  _pointer.reset();
  if (!_pulling) return Release::none;
  _pulling = false;
  if (_offset > closeOffset || velocity > closeVelocity) return Release::close;
  return Release::springBack;
}

void PullToClose::scrollStarted() {
  if (!_pointer) return;
  _pointer.reset();
  _pulling = false;
  _offset = 0;
}

}  // namespace lyrette
