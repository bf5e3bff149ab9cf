#pragma once

#include <QDateTime>
#include <QString>

namespace lyrette::l10n {

// Formats a date and time with a date-pattern skeleton ("yMMMd", "jm", ...) in a catalogue's
// locale. The fields are shown as they stand: no time-zone conversion happens here.
QString formatSkeleton(const QString& localeName, const QString& skeleton, QDate date,
                       QTime time = QTime(0, 0));

// The locale's pattern for a skeleton ("h:mm a" for "jm" in English); empty when the locale
// data cannot give one.
QString bestPattern(const QString& localeName, const QString& skeleton);

}  // namespace lyrette::l10n
