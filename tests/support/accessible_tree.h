#pragma once

// The accessible tree as assistive technology walks it: from the window's node down through
// every node's children.

#include <QAccessible>
#include <QStringList>
#include <QWindow>

#include <functional>

namespace lyrette::testing {

// The objects of every node a walk from window reaches, in the order it meets them.
inline QList<QObject*> reachableObjects(QWindow& window) {
  QList<QObject*> met;
  std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node,
                                                             int depth) {
    // A cycle or a runaway depth would be a fault of the tree itself.
    if (!node || depth > 200 || met.contains(node->object())) return;
    met << node->object();
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(&window), 0);
  return met;
}

// The names of those nodes that have one.
inline QStringList reachableNames(QWindow& window) {
  QStringList names;
  for (QObject* object : reachableObjects(window)) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    const QString name = node ? node->text(QAccessible::Name) : QString();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

}  // namespace lyrette::testing
