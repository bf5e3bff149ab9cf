#pragma once

namespace lyrette {

// Where a centre anchor puts an item's middle: on a whole pixel, the upper one for an odd size,
// as items laid out by anchors always were. Painted items that stand in for anchored ones place
// their parts so.
inline double anchorMiddle(double size) {
  const int whole = int(size);
  return whole % 2 ? (size + 1) / 2 : size / 2;
}

// Where an item of size starts, centred by an anchor in room.
inline double centredIn(double room, double size) {
  return anchorMiddle(room) - anchorMiddle(size);
}

}  // namespace lyrette
