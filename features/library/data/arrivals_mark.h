#pragma once

#include <QList>

#include <memory>

#include "core/data/models/library_share.h"
#include "core/utils/app_clock.h"

namespace lyrette {

class PreferenceStore;

// Decides which library entries are new arrivals, so each received letter counts as new once on
// this device: the preference keeps the highest library number already taken. Reads the
// preference on every call and keeps nothing in memory.
class ArrivalsMark {
 public:
  static constexpr auto preferenceKey = "library.arrivalsMark";
  // Without a mark yet, only letters of this window count as new.
  static constexpr qint64 firstUseWindowSeconds = 30 * 24 * 60 * 60;

  explicit ArrivalsMark(std::shared_ptr<PreferenceStore> preferences,
                        Clock& clock = Clock::system());

  // The new arrivals among the entries, in their order; raises the mark to their highest
  // number (the write is not waited for). The mark never goes down.
  QList<LibraryShare> take(const QList<LibraryShare>& entries);

 private:
  std::shared_ptr<PreferenceStore> _preferences;
  Clock& _clock;
};

}  // namespace lyrette
