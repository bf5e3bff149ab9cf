#pragma once

#include "core/l10n/icu_dates.h"
#include "core/utils/app_clock.h"
#include "core/utils/date_buckets.h"

#include <QDateTime>
#include <QString>

#include <array>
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

// The calendar stamps of one catalogue, clock convention and local day: the clock time today,
// "yesterday", the weekday within the week, else the date. What does not depend on the time
// is found once (the week's day boundaries in local time, the locale's formats, the weekday
// texts), so a list that stamps each row it builds converts no time zone for a time of the
// past week and formats at most once per row.
class CalendarStamps {
 public:
  // The list's stamps ("Yesterday" as a heading writes it).
  static CalendarStamps list(const AppLocalizations& catalog, const ClockFormat& clock,
                             const QDateTime& now);
  CalendarStamps(const AppLocalizations& catalog, const ClockFormat& clock, const QDateTime& now,
                 QString yesterday);

  QString of(const QDateTime& time) const;
  // Whether these stamps read at now, for that catalogue and convention, as new ones would:
  // the same language and convention, the same local day and the same offset from UTC.
  bool holdsFor(const AppLocalizations& catalog, const ClockFormat& clock,
                const QDateTime& now) const;

 private:
  static constexpr int kWeek = 7;
  // The start of the day i - 1 days ago (the first one tomorrow), in ms since the epoch; found
  // as far back as a time needs, since a single stamp needs one or two of them.
  qint64 startOf(int i) const;
  QString clockTimeOf(const QDateTime& time, qint64 at) const;

  const AppLocalizations* _catalog;
  ClockFormat _clock;
  QString _yesterday;
  QDate _today;
  int _nowOffset = 0;
  mutable std::array<qint64, kWeek + 1> _starts{};
  mutable int _startsFound = 0;
  // Today's offset from UTC when it holds all day (no daylight-saving change today).
  mutable std::optional<std::optional<int>> _todayOffset;
  // Made on first use.
  mutable std::optional<l10n::SkeletonFormat> _timeFormat;
  mutable std::optional<l10n::SkeletonFormat> _weekdayFormat;
  mutable std::optional<l10n::SkeletonFormat> _shortFormat;
  mutable std::optional<l10n::SkeletonFormat> _yearFormat;
  mutable std::array<QString, kWeek> _weekdays;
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
  const Clock& _clock;
};

}  // namespace lyrette
