#pragma once

#include "core/widgets/menus/context_menu_action.h"
#include "halcy/menus/menu_entries.h"
#include "halcy/menus/menu_presentation.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace lyrette {

// The design system's menu for a list of actions: one section headed by the title, with large
// rows, an item per action in order. Choosing an item runs its action only once the menu's
// presentation has ended (at once when none is under way), never while the menu closes.
halcy::HalcyMenuEntryList contextMenuEntries(
    const QList<ContextMenuAction>& actions, const std::optional<QString>& title,
    QPointer<halcy::HalcyMenuPresentationController> presentation);

}  // namespace lyrette
