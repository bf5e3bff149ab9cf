#pragma once

#include <QAccessible>

class QQuickItem;

namespace halcy {

// The one way this process gives items accessible faces of its own from C++: a factory is
// installed here, not with QAccessible::installFactory. Qt asks its factories once for each class
// up an object's chain and, for a class none answers at, reads the metadata of every static
// plugin the program holds (about a third of a million instructions for each new class, some
// seventy classes on a start). Here an item's whole chain is answered at the first class Qt asks
// about: the factories, newest first, at each class up to QQuickItem, and then Qt Quick's own
// face at QQuickItem, so no class of an item reaches Qt's search of the plugins.
void halcyInstallAccessibleFactory(QAccessible::InterfaceFactory factory);

// Puts the chain answer in place (also done by the first factory installed); idempotent.
void halcyAnswerItemsAtTheirClass();

// Whether some of item shows inside its window and every clipping view around it: a row
// scrolled under a list's header or out of its list is not read as showing. An item without a
// size counts as showing (wrappers hold what shows).
bool halcyItemInView(const QQuickItem* item);
// Qt Quick's state of an item's face, told invisible and out of view where it is not in view.
QAccessible::State halcyStateInView(QAccessible::State state, const QQuickItem* item);

}  // namespace halcy
