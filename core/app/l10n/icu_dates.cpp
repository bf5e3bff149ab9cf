#include "core/app/l10n/icu_dates.h"

#include <unicode/dtptngen.h>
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

namespace {

// Makes the format of a pattern; none when ICU cannot.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const QString& localeName,
                                                  const QString& pattern) {
  if (pattern.isEmpty()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  auto made =
      std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(localeName), status);
  if (U_FAILURE(status)) return nullptr;
  // The wall-clock fields are carried as if they were UTC and shown in UTC, so neither
  // ICU's nor the process's time zone can move them.
  made->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
  return made;
}

QString formatWith(const icu::SimpleDateFormat& format, QDate date, QTime time) {
  const QDateTime wall(date, time, Qt::UTC);
  icu::UnicodeString out;
  format.format(static_cast<UDate>(wall.toMSecsSinceEpoch()), out);
  return fromIcu(out);
}

// Making a format loads the locale's symbols: one per locale and pattern, used and copied
// under the lock.
std::mutex formatsMutex;
std::map<std::pair<QString, QString>, std::unique_ptr<icu::SimpleDateFormat>> formats;

icu::SimpleDateFormat* sharedFormat(const QString& localeName, const QString& pattern) {
  auto& format = formats[{localeName, pattern}];
  if (!format) format = makeFormat(localeName, pattern);
  return format.get();
}

}  // namespace

SkeletonFormat::SkeletonFormat(const QString& localeName, const QString& skeleton) {
  const QString pattern = bestPattern(localeName, skeleton);
  const std::lock_guard lock(formatsMutex);
  if (icu::SimpleDateFormat* shared = sharedFormat(localeName, pattern)) {
    _format.reset(shared->clone());
  }
}

SkeletonFormat::~SkeletonFormat() = default;
SkeletonFormat::SkeletonFormat(SkeletonFormat&&) noexcept = default;
SkeletonFormat& SkeletonFormat::operator=(SkeletonFormat&&) noexcept = default;

QString SkeletonFormat::format(QDate date, QTime time) const {
  return _format ? formatWith(*_format, date, time) : QString();
}

QString formatSkeleton(const QString& localeName, const QString& skeleton, QDate date,
                       QTime time) {
  const QString pattern = bestPattern(localeName, skeleton);
  if (pattern.isEmpty()) return {};
  const std::lock_guard lock(formatsMutex);
  icu::SimpleDateFormat* format = sharedFormat(localeName, pattern);
  return format ? formatWith(*format, date, time) : QString();
}

}  // namespace lyrette::l10n
