#pragma once

#include <array>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/utils/enum_tokens.h"

namespace lyrette {

namespace LibraryViews {
Q_NAMESPACE
QML_NAMED_ELEMENT(LibraryView)
// Which half of the entries the library screen shows.
enum class LibraryView { library, archive };
Q_ENUM_NS(LibraryView)
}  // namespace LibraryViews

using LibraryView = LibraryViews::LibraryView;

namespace LibrarySortDirections {
Q_NAMESPACE
QML_NAMED_ELEMENT(LibrarySortDirection)
// Order of the library half: desc is newest first.
enum class LibrarySortDirection { desc, asc };
Q_ENUM_NS(LibrarySortDirection)
}  // namespace LibrarySortDirections

using LibrarySortDirection = LibrarySortDirections::LibrarySortDirection;

// Why an entry is leaving a list: gone from its half, or moved to the other half.
enum class LibraryDeparture { vanished, movedOut };

// What a chosen search chip stands for.
enum class LibrarySearchPickKind { sender, artist, vibe, status };

template <>
struct EnumNames<LibrarySearchPickKind> {
  static constexpr std::array<std::string_view, 4> names{"sender", "artist", "vibe", "status"};
};

}  // namespace lyrette
