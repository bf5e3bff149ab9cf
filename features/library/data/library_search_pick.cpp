#include "features/library/data/library_search_pick.h"

#include "core/data/models/record_hash.h"
#include "core/utils/fuzzy_match.h"

namespace lyrette {

LibrarySearchPick LibrarySearchPick::sender(CorrespondentRef person) {
  return {.kind = LibrarySearchPickKind::sender, .person = std::move(person)};
}

LibrarySearchPick LibrarySearchPick::ofArtist(QString artist) {
  return {.kind = LibrarySearchPickKind::artist, .artist = std::move(artist)};
}

LibrarySearchPick LibrarySearchPick::ofVibe(Vibe vibe) {
  return {.kind = LibrarySearchPickKind::vibe, .vibe = vibe};
}

LibrarySearchPick LibrarySearchPick::ofStatus(LibraryListenFilter status) {
  return {.kind = LibrarySearchPickKind::status, .status = status};
}

QString LibrarySearchPick::identity() const {
  switch (kind) {
    case LibrarySearchPickKind::sender:
      return person ? person->id : QString();
    case LibrarySearchPickKind::artist:
      return artist ? FuzzyMatch::fold(*artist) : QString();
    case LibrarySearchPickKind::vibe:
      return vibe ? enumNameText(*vibe) : QString();
    case LibrarySearchPickKind::status:
      return status ? enumNameText(*status) : QString();
  }
  return {};
}

bool LibrarySearchPick::operator==(const LibrarySearchPick& other) const {
  return kind == other.kind && identity() == other.identity();
}

std::size_t qHash(const LibrarySearchPick& pick, std::size_t seed) {
  return RecordHash(seed).add(pick.kind).add(pick.identity()).value();
}

}  // namespace lyrette
