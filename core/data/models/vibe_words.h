#pragma once

#include <vector>

#include <QString>

#include "core/data/models/vibe.h"

namespace lyrette {

struct VocabularyTexts;

// Finds the vibes a search word names, by label, by name or by a stem of the current locale.
class VibeWords {
 public:
  // With energies on (the library search) the words for quiet and loud select a whole half of
  // the vibes; the composer's hints leave them off. The result keeps the vibe order.
  static std::vector<Vibe> matching(const QString& query, const VocabularyTexts& texts,
                                    bool energies = false);
};

}  // namespace lyrette
