/*
 * Names the menu's enum values as text and constructs the two kinds of entry, items and sections.
 * The text overloads share one helper that joins type and value with a dot.
 */
#include "halcy/menus/menu_entries.h"

#include <utility>

namespace halcy {

namespace {

// Both parts are filled in by a single arg call, so a percent sign in the first could not be taken
// for a placeholder of the second. The strings are read as Latin-1, which suits the plain ASCII
// names passed in.
QString text(const char* type, const char* value) {
  return QStringLiteral("%1.%2").arg(QLatin1String(type), QLatin1String(value));
}

}  // namespace

QString halcyMenuText(HalcyMenuState value) {
  switch (value) {
    case HalcyMenuState::on:
      return text("HalcyMenuState", "on");
    case HalcyMenuState::off:
      return text("HalcyMenuState", "off");
    case HalcyMenuState::mixed:
      return text("HalcyMenuState", "mixed");
  }
  // Reached just for a number cast to the enum that matches no enumerator; the result is then a
  // null string. Leaving out a default case lets the compiler warn when an enumerator is added
  // without a name.
  return {};
}

// The enum has a single value, so the argument is ignored. A second enumerator would need a switch
// here, or it would be reported as "automatic" too.
QString halcyMenuText(HalcyMenuIconVisibility) {
  return text("HalcyMenuIconVisibility", "automatic");
}

QString halcyMenuText(HalcyMenuElementSize value) {
  switch (value) {
    case HalcyMenuElementSize::small:
      return text("HalcyMenuElementSize", "small");
    case HalcyMenuElementSize::medium:
      return text("HalcyMenuElementSize", "medium");
    case HalcyMenuElementSize::large:
      return text("HalcyMenuElementSize", "large");
    case HalcyMenuElementSize::automatic:
      return text("HalcyMenuElementSize", "automatic");
  }
  return {};
}

QString halcyMenuText(HalcyMenuOrder) {
  return text("HalcyMenuOrder", "automatic");
}

QString halcyMenuText(HalcyMenuTrigger) {
  return text("HalcyMenuTrigger", "tap");
}

QString halcyMenuText(HalcyMenuTargetKind value) {
  switch (value) {
    case HalcyMenuTargetKind::action:
      return text("HalcyMenuTargetKind", "action");
    case HalcyMenuTargetKind::submenu:
      return text("HalcyMenuTargetKind", "submenu");
    case HalcyMenuTargetKind::back:
      return text("HalcyMenuTargetKind", "back");
  }
  return {};
}

QString halcyMenuText(HalcyMenuPlacedKind value) {
  switch (value) {
    case HalcyMenuPlacedKind::separator:
      return text("HalcyMenuPlacedKind", "separator");
    case HalcyMenuPlacedKind::header:
      return text("HalcyMenuPlacedKind", "header");
    case HalcyMenuPlacedKind::row:
      return text("HalcyMenuPlacedKind", "row");
    case HalcyMenuPlacedKind::small:
      return text("HalcyMenuPlacedKind", "small");
    case HalcyMenuPlacedKind::medium:
      return text("HalcyMenuPlacedKind", "medium");
    case HalcyMenuPlacedKind::palette:
      return text("HalcyMenuPlacedKind", "palette");
    case HalcyMenuPlacedKind::cardHeader:
      return text("HalcyMenuPlacedKind", "cardHeader");
    case HalcyMenuPlacedKind::loading:
      return text("HalcyMenuPlacedKind", "loading");
    case HalcyMenuPlacedKind::widget:
      return text("HalcyMenuPlacedKind", "widget");
  }
  return {};
}

// The fields are const, so this is the one place they get their values. Parameters are taken by
// value and moved in; inside the parentheses a name such as title means the parameter, not the
// field.
HalcyMenuItem::HalcyMenuItem(QString title, std::optional<QString> subtitle, QString icon,
                             HalcyMenuIconVisibility iconVisibility, bool enabled, bool destructive,
                             bool keepsOpen, HalcyMenuState state, std::function<void()> onSelected)
    : title(std::move(title)),
      subtitle(std::move(subtitle)),
      icon(std::move(icon)),
      iconVisibility(iconVisibility),
      enabled(enabled),
      destructive(destructive),
      keepsOpen(keepsOpen),
      state(state),
      onSelected(std::move(onSelected)) {}

// Moves the vector of shared pointers in, so the child entries themselves are not copied and may
// also be held by other sections or lists.
HalcyMenuSection::HalcyMenuSection(HalcyMenuEntries children, std::optional<QString> title,
                                   bool palette, HalcyMenuElementSize elementSize)
    : children(std::move(children)),
      title(std::move(title)),
      palette(palette),
      elementSize(elementSize) {}

}  // namespace halcy
