#include "features/library/data/arrivals_mark.h"

#include <algorithm>

#include "core/data/sources/local/preference_store.h"
#include "core/utils/async/detach.h"

namespace lyrette {

ArrivalsMark::ArrivalsMark(std::shared_ptr<PreferenceStore> preferences, Clock& clock)
    : _preferences(std::move(preferences)), _clock(clock) {}

QList<LibraryShare> ArrivalsMark::take(const QList<LibraryShare>& entries) {
  const QString key = QString::fromLatin1(preferenceKey);
  const std::optional<qint64> mark = _preferences->getInt(key);
  QList<LibraryShare> numbered;
  for (const LibraryShare& entry : entries) {
    if (entry.seq > 0) numbered << entry;
  }
  if (numbered.isEmpty()) return {};
  const qint64 highest =
      std::max_element(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
        return a.seq < b.seq;
      })->seq;
  if (mark && *mark >= highest) return {};
  detach(_preferences->setInt(key, highest), QStringLiteral("ArrivalsMark"));

  QList<LibraryShare> arrivals;
  const QDateTime windowStart = _clock.now().addSecs(-firstUseWindowSeconds);
  for (const LibraryShare& entry : numbered) {
    if (mark ? entry.seq > *mark : entry.receivedAt > windowStart) arrivals << entry;
  }
  return arrivals;
}

}  // namespace lyrette
