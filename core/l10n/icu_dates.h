#pragma once

#include <QDateTime>
#include <QString>

namespace lyrette::l10n {

// Formats a date and time with a date-pattern skeleton ("yMMMd", "jm", ...) in a catalogue's
// locale. The fields are shown as they stand: no time-zone conversion happens here.
QString formatSkeleton(const QString& localeName, const QString& skeleton, QDate date,
                       QTime time = QTime(0, 0));

struct SharedFormat;

// One skeleton's format in one locale, found once by its owner: formatting with it looks
// nothing up. The format is shared by every owner of that locale and pattern, on any thread.
class SkeletonFormat {
 public:
  SkeletonFormat(const QString& localeName, const QString& skeleton);

  // Empty when the locale data cannot give the skeleton a pattern.
  QString format(QDate date, QTime time = QTime(0, 0)) const;

 private:
  SharedFormat* _format;
};

// The locale's pattern for a skeleton ("h:mm a" for "jm" in English); empty when the locale
// data cannot give one.
QString bestPattern(const QString& localeName, const QString& skeleton);

}  // namespace lyrette::l10n
