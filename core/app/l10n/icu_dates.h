#pragma once

#include <QDateTime>
#include <QString>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace lyrette::l10n {

// Formats a date and time with a date-pattern skeleton ("yMMMd", "jm", ...) in a catalogue's
// locale. The fields are shown as they stand: no time-zone conversion happens here.
QString formatSkeleton(const QString& localeName, const QString& skeleton, QDate date,
                       QTime time = QTime(0, 0));

// One skeleton's format in one locale, made once by its owner: formatting with it takes no
// lock and looks nothing up. Used on one thread at a time.
class SkeletonFormat {
 public:
  SkeletonFormat(const QString& localeName, const QString& skeleton);
  ~SkeletonFormat();
  SkeletonFormat(SkeletonFormat&&) noexcept;
  SkeletonFormat& operator=(SkeletonFormat&&) noexcept;

  // Empty when the locale data cannot give the skeleton a pattern.
  QString format(QDate date, QTime time = QTime(0, 0)) const;

 private:
  std::unique_ptr<icu::SimpleDateFormat> _format;
};

// The locale's pattern for a skeleton ("h:mm a" for "jm" in English); empty when the locale
// data cannot give one.
QString bestPattern(const QString& localeName, const QString& skeleton);

}  // namespace lyrette::l10n
