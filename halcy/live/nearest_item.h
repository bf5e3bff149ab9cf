#pragma once

#include <QQuickItem>

namespace halcy {

// The nearest item of type T at or above item in the item tree, or none.
template <typename T>
T* halcyNearest(const QQuickItem* item) {
  for (const QQuickItem* at = item; at; at = at->parentItem()) {
    if (auto* found = qobject_cast<const T*>(at)) return const_cast<T*>(found);
  }
  return nullptr;
}

}  // namespace halcy
