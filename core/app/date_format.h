#pragma once

#include "core/utils/clock.h"
#include "core/utils/date_buckets.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace lyrette {

class AppLocalizations;

// Clock times in a catalogue's locale, in the twelve- or the 24-hour convention.
struct ClockFormat {
  QString localeName;
  bool twelveHour = false;

  // The catalogue's locale and its own convention, unless the platform asks for 24 hours.
  static ClockFormat of(const AppLocalizations& catalog, bool alwaysUse24HourFormat);
  // Whether the locale writes its preferred clock time ("jm") with a period marker.
  static bool localeSaysTwelve(const QString& localeName);

  QString timeOf(const QDateTime& time) const;
  // An hour of the day as a clock time ("7:00 PM", "19:00").
  QString time(int hour) const;
  // The period marker of an hour ("PM"); none in 24-hour mode.
  std::optional<QString> period(int hour) const;

  bool operator==(const ClockFormat&) const = default;
};

// Every date stamp the app shows, relative to the clock's now.
class DateFormatter {
 public:
  explicit DateFormatter(const Clock& clock) : _clock(clock) {}

  // Header stamp: just now, minutes or hours ago below a day; otherwise the full date.
  QString format(const QDateTime& time, const AppLocalizations& catalog) const;
  // A stamp that reads inside a sentence ("yesterday" in lower case).
  QString sentenceStamp(const QDateTime& time, const AppLocalizations& catalog,
                        const ClockFormat& clock) const;
  QString listStamp(const QDateTime& time, const AppLocalizations& catalog,
                    const ClockFormat& clock) const;
  // Day header of a thread: Today, Yesterday, the day, or the full date in another year.
  QString dayHeader(const QDateTime& time, const AppLocalizations& catalog) const;

  static QString fullDate(const QDateTime& time, const AppLocalizations& catalog);
  static QString shortDate(const QDateTime& time, const AppLocalizations& catalog);
  // "4:05", "12:00", "1:02:05".
  static QString formatDurationSeconds(qint64 seconds);

 private:
  QString calendarStamp(const QDateTime& time, const AppLocalizations& catalog,
                        const ClockFormat& clock, const QDateTime& now,
                        const QString& yesterday) const;

  const Clock& _clock;
};

}  // namespace lyrette
