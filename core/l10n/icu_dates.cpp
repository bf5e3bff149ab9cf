#include "core/l10n/icu_dates.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/fieldpos.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace lyrette::l10n {

namespace {

icu::UnicodeString toIcu(const QString& text) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                            static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QString& localeName) {
  return icu::Locale(localeName.toUtf8().constData());
}

}  // namespace

QString bestPattern(const QString& localeName, const QString& skeleton) {
  // Building a pattern generator loads the locale's data: keep one per locale.
  static std::mutex mutex;
  static std::map<QString, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
  static std::map<std::pair<QString, QString>, QString> patterns;
  const std::lock_guard lock(mutex);
  const auto cached = patterns.find({localeName, skeleton});
  if (cached != patterns.end()) return cached->second;
  auto& generator = generators[localeName];
  UErrorCode status = U_ZERO_ERROR;
  if (!generator) {
    generator.reset(icu::DateTimePatternGenerator::createInstance(icuLocale(localeName), status));
    if (U_FAILURE(status)) generator.reset();
  }
  QString pattern;
  if (generator) {
    status = U_ZERO_ERROR;
    const icu::UnicodeString best = generator->getBestPattern(toIcu(skeleton), status);
    if (U_SUCCESS(status)) pattern = fromIcu(best);
  }
  patterns[{localeName, skeleton}] = pattern;
  return pattern;
}

// Making a format loads the locale's symbols, and copying one is dear too: one per locale and
// pattern for the whole process, each used under its own lock (ICU's formats are not
// thread-safe). ICU's format of a time copies its calendar on every call; the format's own
// copy is kept here and set instead.
struct SharedFormat {
  std::mutex mutex;
  std::unique_ptr<icu::SimpleDateFormat> format;
  std::unique_ptr<icu::Calendar> calendar;
};

namespace {

// Makes the format of a pattern; none when ICU cannot.
std::unique_ptr<SharedFormat> makeFormat(const QString& localeName, const QString& pattern) {
  if (pattern.isEmpty()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  auto made = std::make_unique<SharedFormat>();
  made->format =
      std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(localeName), status);
  if (U_FAILURE(status)) return nullptr;
  // The wall-clock fields are carried as if they were UTC and shown in UTC, so neither
  // ICU's nor the process's time zone can move them.
  made->format->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
  made->calendar.reset(made->format->getCalendar()->clone());
  if (!made->calendar) return nullptr;
  return made;
}

// The wall clock's fields as milliseconds of a UTC day.
UDate wallTime(QDate date, QTime time) {
  if (!date.isValid() || !time.isValid()) {
    return static_cast<UDate>(QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch());
  }
  constexpr qint64 kEpochDay = 2'440'588;  // 1970-01-01 as a Julian day
  return static_cast<UDate>((date.toJulianDay() - kEpochDay) * 86'400'000 +
                            time.msecsSinceStartOfDay());
}

QString formatWith(SharedFormat& shared, QDate date, QTime time) {
  icu::UnicodeString out;
  {
    const std::lock_guard lock(shared.mutex);
    UErrorCode status = U_ZERO_ERROR;
    shared.calendar->setTime(wallTime(date, time), status);
    if (U_FAILURE(status)) return {};
    icu::FieldPosition unused(icu::FieldPosition::DONT_CARE);
    shared.format->format(*shared.calendar, out, unused);
  }
  return fromIcu(out);
}

SharedFormat* sharedFormat(const QString& localeName, const QString& pattern) {
  static std::mutex mutex;
  static std::map<std::pair<QString, QString>, std::unique_ptr<SharedFormat>> formats;
  if (pattern.isEmpty()) return nullptr;
  const std::lock_guard lock(mutex);
  auto [at, added] = formats.try_emplace({localeName, pattern});
  if (added) at->second = makeFormat(localeName, pattern);
  return at->second.get();
}

}  // namespace

SkeletonFormat::SkeletonFormat(const QString& localeName, const QString& skeleton)
    : _format(sharedFormat(localeName, bestPattern(localeName, skeleton))) {}

QString SkeletonFormat::format(QDate date, QTime time) const {
  return _format ? formatWith(*_format, date, time) : QString();
}

QString formatSkeleton(const QString& localeName, const QString& skeleton, QDate date, QTime time) {
  return SkeletonFormat(localeName, skeleton).format(date, time);
}

}  // namespace lyrette::l10n
