#pragma once

#include <optional>

#include <QString>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/library_search.h"
#include "core/data/models/vibe.h"
#include "features/library/data/library_enums.h"

namespace lyrette {

// One chip of the library search: a kind and the one payload that kind uses. Two picks are
// equal when they have the same kind and identity (the person's id, the folded artist, the
// vibe, the status), whatever names they carry.
struct LibrarySearchPick {
  LibrarySearchPickKind kind = LibrarySearchPickKind::artist;
  std::optional<CorrespondentRef> person{};
  std::optional<QString> artist{};
  std::optional<Vibe> vibe{};
  std::optional<LibraryListenFilter> status{};

  static LibrarySearchPick sender(CorrespondentRef person);
  static LibrarySearchPick ofArtist(QString artist);
  static LibrarySearchPick ofVibe(Vibe vibe);
  static LibrarySearchPick ofStatus(LibraryListenFilter status);

  QString identity() const;
  bool operator==(const LibrarySearchPick& other) const;
};

std::size_t qHash(const LibrarySearchPick& pick, std::size_t seed = 0);

}  // namespace lyrette
