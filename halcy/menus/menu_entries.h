#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

enum class HalcyMenuState { on, off, mixed };
enum class HalcyMenuIconVisibility { automatic };
// small: a 4-column grid of cells; medium: 3 columns; large and automatic: rows.
enum class HalcyMenuElementSize { small, medium, large, automatic };
// Entries keep their order; only a menu growing upward reverses them.
enum class HalcyMenuOrder { automatic };
enum class HalcyMenuTrigger { tap };
enum class HalcyMenuTargetKind { action, submenu, back };
enum class HalcyMenuPlacedKind {
  separator,
  header,
  row,
  small,
  medium,
  palette,
  cardHeader,
  loading,
  widget,
};

// "<Type>.<value>", e.g. "HalcyMenuState.on".
QString halcyMenuText(HalcyMenuState value);
QString halcyMenuText(HalcyMenuIconVisibility value);
QString halcyMenuText(HalcyMenuElementSize value);
QString halcyMenuText(HalcyMenuOrder value);
QString halcyMenuText(HalcyMenuTrigger value);
QString halcyMenuText(HalcyMenuTargetKind value);
QString halcyMenuText(HalcyMenuPlacedKind value);

class HalcyMenuItem;
class HalcyMenuSection;

// A menu entry is either an item (a choosable row) or a section (a group of entries). Entries
// are immutable and shared: the menu keeps references and never changes them.
class HalcyMenuEntry {
 public:
  virtual ~HalcyMenuEntry() = default;
  virtual const HalcyMenuItem* asItem() const { return nullptr; }
  virtual const HalcyMenuSection* asSection() const { return nullptr; }

 protected:
  HalcyMenuEntry() = default;
};

using HalcyMenuEntryPtr = std::shared_ptr<const HalcyMenuEntry>;
using HalcyMenuEntries = std::vector<HalcyMenuEntryPtr>;
// An entry list as its builder hands it over; the menu tells lists apart by identity.
using HalcyMenuEntryList = std::shared_ptr<const HalcyMenuEntries>;

class HalcyMenuItem final : public HalcyMenuEntry {
 public:
  explicit HalcyMenuItem(
      QString title, std::optional<QString> subtitle = std::nullopt, QString icon = {},
      HalcyMenuIconVisibility iconVisibility = HalcyMenuIconVisibility::automatic,
      bool enabled = true, bool destructive = false, bool keepsOpen = false,
      HalcyMenuState state = HalcyMenuState::off, std::function<void()> onSelected = {});

  const HalcyMenuItem* asItem() const override { return this; }

  const QString title;
  const std::optional<QString> subtitle;
  // The glyph name drawn in the icon column (or a cell's centre); empty for none.
  const QString icon;
  const HalcyMenuIconVisibility iconVisibility;
  const bool enabled;
  const bool destructive;
  const bool keepsOpen;
  const HalcyMenuState state;
  const std::function<void()> onSelected;

  bool hasIcon() const { return !icon.isEmpty(); }
};

class HalcyMenuSection final : public HalcyMenuEntry {
 public:
  explicit HalcyMenuSection(HalcyMenuEntries children, std::optional<QString> title = std::nullopt,
                            bool palette = false,
                            HalcyMenuElementSize elementSize = HalcyMenuElementSize::large);

  const HalcyMenuSection* asSection() const override { return this; }

  const HalcyMenuEntries children;
  // Shown above the section's first rows; a section without items of its own shows nothing.
  const std::optional<QString> title;
  const bool palette;
  const HalcyMenuElementSize elementSize;
};

}  // namespace halcy
