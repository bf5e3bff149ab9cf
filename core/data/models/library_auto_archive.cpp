#include "core/data/models/library_auto_archive.h"

namespace lyrette {

std::optional<int> hoursOf(LibraryAutoArchive choice) {
  switch (choice) {
    case LibraryAutoArchive::manual:
      return std::nullopt;
    case LibraryAutoArchive::day:
      return 24;
    case LibraryAutoArchive::week:
      return 168;
    case LibraryAutoArchive::month:
      return 720;
  }
  return std::nullopt;
}

std::optional<LibraryAutoArchive> resolveLibraryAutoArchive(std::optional<int> hours) {
  for (LibraryAutoArchive choice : enumValues<LibraryAutoArchive>()) {
    if (hoursOf(choice) == hours) return choice;
  }
  return std::nullopt;
}

}  // namespace lyrette
