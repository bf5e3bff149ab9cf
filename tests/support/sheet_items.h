#pragma once

// How a test finds an item on the sheets open over a page.

#include "core/widgets/sheets/sheet_stack.h"
#include "tests/support/testing.h"

#include <QQuickItem>

namespace lyrette::testing {

// The item of that name on the topmost sheet that holds one, or null.
inline QQuickItem* onTopSheet(QQuickItem* context, const QString& name) {
  SheetStack* stack = context ? SheetStack::of(context) : nullptr;
  if (!stack) return nullptr;
  for (auto route = stack->routes().rbegin(); route != stack->routes().rend(); ++route) {
    if (!route->item) continue;
    if (QQuickItem* found = findItem(route->item, name)) return found;
  }
  return nullptr;
}

}  // namespace lyrette::testing
