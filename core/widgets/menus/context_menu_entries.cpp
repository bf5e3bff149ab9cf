#include "core/widgets/menus/context_menu_entries.h"

#include "core/utils/async/detach.h"

namespace lyrette {

namespace {

const QString kContext = QStringLiteral("[ContextActions]");

}  // namespace

halcy::HalcyMenuEntryList contextMenuEntries(
    const QList<ContextMenuAction>& actions, const std::optional<QString>& title,
    QPointer<halcy::HalcyMenuPresentationController> presentation) {
  halcy::HalcyMenuEntries items;
  for (const ContextMenuAction& action : actions) {
    auto afterDismiss = [run = action.action, presentation] {
      // The item's callback runs while the menu is still open: wait for it to be gone.
      const halcy::HalcyPending ended =
          presentation ? presentation->presentation() : halcy::HalcyPending::completed();
      ended.then([run] {
        if (run) detach(run(), kContext);
      });
    };
    items.push_back(std::make_shared<halcy::HalcyMenuItem>(
        action.label, action.detail, action.glyph, halcy::HalcyMenuIconVisibility::automatic, true,
        action.destructive, false,
        action.checked ? halcy::HalcyMenuState::on : halcy::HalcyMenuState::off,
        std::move(afterDismiss)));
  }
  auto section = std::make_shared<halcy::HalcyMenuSection>(std::move(items), title, false,
                                                           halcy::HalcyMenuElementSize::large);
  return std::make_shared<const halcy::HalcyMenuEntries>(halcy::HalcyMenuEntries{section});
}

}  // namespace lyrette
