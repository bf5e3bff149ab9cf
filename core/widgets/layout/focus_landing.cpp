#include "core/widgets/layout/focus_landing.h"

#include <QAccessible>
#include <QQuickWindow>

namespace lyrette {

QQuickItem* FocusLanding::mainControlOf(const QQuickItem* pane) {
  auto* named = pane ? qvariant_cast<QQuickItem*>(pane->property("mainControl")) : nullptr;
  return stands(named) ? named : nullptr;
}

QMetaProperty FocusLanding::mainControlProperty(const QQuickItem* pane) {
  const QMetaObject* meta = pane ? pane->metaObject() : nullptr;
  const int index = meta ? meta->indexOfProperty("mainControl") : -1;
  return index < 0 ? QMetaProperty() : meta->property(index);
}

bool FocusLanding::typesText(QQuickItem* item) {
  while (item && item->isFocusScope() && item->scopedFocusItem()) item = item->scopedFocusItem();
  QAccessibleInterface* node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
  return node && node->role() == QAccessible::EditableText;
}

QQuickItem* FocusLanding::controlWithin(QQuickItem* pane) {
  if (!pane) return nullptr;
  QQuickItem* first = nullptr;
  for (QQuickItem* next = pane->nextItemInFocusChain(true);
       next && next != pane && pane->isAncestorOf(next); next = next->nextItemInFocusChain(true)) {
    if (!typesText(next)) return next;
    if (!first) first = next;
  }
  return first;
}

QQuickItem* FocusLanding::landingIn(QQuickItem* pane) {
  QQuickItem* named = mainControlOf(pane);
  return named ? named : controlWithin(pane);
}

bool FocusLanding::stands(const QQuickItem* control) {
  // isVisible and isEnabled are the effective values: a hidden or disabled ancestor counts.
  return control && control->window() && control->isVisible() && control->isEnabled();
}

FocusReturn::FocusReturn(QQuickItem* opener) : _opener(opener) {
  for (QQuickItem* at = opener ? opener->parentItem() : nullptr; at; at = at->parentItem()) {
    if (FocusLanding::mainControlProperty(at).isValid()) _panes.emplace_back(at);
  }
  // Enough to reach past the controls of the opener's own row or card.
  constexpr int kNeighbours = 12;
  for (const bool forward : {true, false}) {
    QQuickItem* at = opener;
    for (int i = 0; i < kNeighbours && at; ++i) {
      at = at->nextItemInFocusChain(forward);
      if (!at || at == opener) break;
      _neighbours.emplace_back(at);
    }
  }
}

FocusReturn FocusReturn::ofFocus(const QQuickWindow* window) {
  return FocusReturn(window ? window->activeFocusItem() : nullptr);
}

bool FocusReturn::giveBack(Qt::FocusReason reason, const QQuickItem* within) const {
  const auto inside = [within](const QQuickItem* item) {
    return !within || within == item || within->isAncestorOf(item);
  };
  if (QQuickItem* opener = _opener.broughtBack(); FocusLanding::stands(opener) && inside(opener)) {
    opener->forceActiveFocus(reason);
    return true;
  }
  for (const QPointer<QQuickItem>& pane : _panes) {
    if (!FocusLanding::stands(pane) || !inside(pane)) continue;
    // The opener went with its row: the row that took its place, else the one before.
    for (const QPointer<QQuickItem>& next : _neighbours) {
      if (FocusLanding::stands(next) && pane->isAncestorOf(next)) {
        next->forceActiveFocus(reason);
        return true;
      }
    }
    if (QQuickItem* landing = FocusLanding::landingIn(pane)) {
      landing->forceActiveFocus(reason);
      return true;
    }
  }
  return false;
}

}  // namespace lyrette
