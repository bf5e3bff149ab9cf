#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace lyrette {

// Whole calendar days from the local date of then to the local date of now: 0 the same day,
// 1 yesterday, negative when then lies on a later day. Daylight-saving changes do not count.
int calendarDaysAgo(const QDateTime& then, const QDateTime& now);

enum class RelativeDateBucket { today, yesterday, thisWeek, longAgo };

// "RelativeDateBucket.today", ...
QString toString(RelativeDateBucket bucket);
// today for 0 or less (the future included), yesterday for 1, thisWeek up to 6, else longAgo.
RelativeDateBucket bucketOfDaysAgo(int days);

template <typename T>
struct DateGroup {
  RelativeDateBucket bucket;
  QList<T> items;
  bool operator==(const DateGroup&) const = default;
};

// Runs of consecutive items in the same bucket, in input order: a list sorted newest first
// gives at most one group per bucket.
template <typename T, typename DateOf>
QList<DateGroup<T>> groupByDateBucket(const QList<T>& items, DateOf dateOf, const QDateTime& now) {
  QList<DateGroup<T>> groups;
  for (const T& item : items) {
    const RelativeDateBucket bucket = bucketOfDaysAgo(calendarDaysAgo(dateOf(item), now));
    if (groups.isEmpty() || groups.last().bucket != bucket) groups.append({bucket, {}});
    groups.last().items.append(item);
  }
  return groups;
}

}  // namespace lyrette
