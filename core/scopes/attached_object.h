#pragma once

#include <QObject>
#include <QQuickItem>

#include <type_traits>

namespace lyrette {

// A QML attached object owned by what it is attached to. Qt keeps attached objects without
// owning them, so one made for a plain QObject (a QtObject or a model reading a scope) would
// outlive it: the attached types take the item, which is null for anything else.
template <typename Attached>
Attached* makeAttached(QObject* object) {
  Attached* attached = nullptr;
  if constexpr (std::is_constructible_v<Attached, QObject*>)
    attached = new Attached(object);
  else
    attached = new Attached(qobject_cast<QQuickItem*>(object));
  attached->setParent(object);
  return attached;
}

}  // namespace lyrette
