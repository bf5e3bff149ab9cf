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

QString formatSkeleton(const QString& localeName, const QString& skeleton, QDate date,
                       QTime time) {
  const QString pattern = bestPattern(localeName, skeleton);
  if (pattern.isEmpty()) return {};
  // Making a format loads the locale's symbols (a list formats a time per row it builds): keep
  // one per locale and pattern, used under the lock.
  static std::mutex mutex;
  static std::map<std::pair<QString, QString>, std::unique_ptr<icu::SimpleDateFormat>> formats;
  const std::lock_guard lock(mutex);
  auto& format = formats[{localeName, pattern}];
  if (!format) {
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(localeName), status);
    if (U_FAILURE(status)) return {};
    // The wall-clock fields are carried as if they were UTC and shown in UTC, so neither
    // ICU's nor the process's time zone can move them.
    made->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    format = std::move(made);
  }
  const QDateTime wall(date, time, Qt::UTC);
  icu::UnicodeString out;
  format->format(static_cast<UDate>(wall.toMSecsSinceEpoch()), out);
  return fromIcu(out);
}

}  // namespace lyrette::l10n
