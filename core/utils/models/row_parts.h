#pragma once

#include <QObject>

#include <utility>

namespace lyrette {

// Takes one part of a row a view shows, telling of it through the view's signal only when it
// differs: bindings on the parts that stayed the same do not run again.
template <typename View, typename T, typename Signal>
void takeRowPart(View* view, T& part, T value, Signal changed) {
  if (part == value) return;
  part = std::move(value);
  Q_EMIT(view->*changed)();
}

}  // namespace lyrette
