#include "core/utils/date_buckets.h"

namespace lyrette {

int calendarDaysAgo(const QDateTime& then, const QDateTime& now) {
  return static_cast<int>(then.toLocalTime().date().daysTo(now.toLocalTime().date()));
}

QString toString(RelativeDateBucket bucket) {
  static const char* const names[] = {"today", "yesterday", "thisWeek", "longAgo"};
  return QStringLiteral("RelativeDateBucket.") +
         QString::fromLatin1(names[static_cast<int>(bucket)]);
}

RelativeDateBucket bucketOfDaysAgo(int days) {
  if (days <= 0) return RelativeDateBucket::today;
  if (days == 1) return RelativeDateBucket::yesterday;
  if (days <= 6) return RelativeDateBucket::thisWeek;
  return RelativeDateBucket::longAgo;
}

}  // namespace lyrette
