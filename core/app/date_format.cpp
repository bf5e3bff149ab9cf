#include "core/app/date_format.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/icu_dates.h"
#include "core/utils/app_clock.h"

#include <ctime>

namespace lyrette {

namespace {

// The C library's local time, which QDateTime's local time reads too, looked up with one look
// at the zone for many conversions: each QDateTime conversion has the library check the zone
// again (without TZ, a stat of /etc/localtime), several times for a time given in local time.
class LocalZone {
 public:
  LocalZone() { tzset(); }

  // The local fields at a time since the epoch; none before 1970, where Qt's local time takes
  // no daylight saving, or where the library cannot give them.
  std::optional<std::tm> at(qint64 ms) const {
    if (ms < 0) return std::nullopt;
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields)) return std::nullopt;
    return fields;
  }
  std::optional<int> offsetAt(qint64 ms) const {
    const auto fields = at(ms);
    return fields ? std::optional<int>(static_cast<int>(fields->tm_gmtoff)) : std::nullopt;
  }
  std::optional<QDate> dateAt(qint64 ms) const {
    const auto fields = at(ms);
    if (!fields) return std::nullopt;
    return QDate(fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday);
  }
  // The first moment of a local day. Without an offset change within half a day of its
  // midnight, that midnight less the offset; near a change (where midnight may not exist or
  // may come twice) as Qt finds it.
  qint64 startOf(const QDate& day) const {
    constexpr qint64 halfDay = 43'200'000;
    const qint64 wallMidnight = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const std::optional<int> near = offsetAt(wallMidnight);
    if (near) {
      const qint64 guess = wallMidnight - qint64(*near) * 1000;
      if (offsetAt(guess) == near && offsetAt(guess - halfDay) == near &&
          offsetAt(guess + halfDay) == near)
        return guess;
    }
    return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
  }
};

// Dates are shown in local time; the formatting itself converts nothing.
QString formatLocal(const QString& localeName, const QString& skeleton, const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  return l10n::formatSkeleton(localeName, skeleton, local.date(), local.time());
}

QString clockSkeleton(const ClockFormat& clock) {
  return clock.twelveHour ? QStringLiteral("jm") : QStringLiteral("Hm");
}

// A fixed reference day, so that an hour can be shown without a date.
QDateTime atHour(int hour) {
  return QDateTime(QDate(2000, 1, 1), QTime(hour, 0));
}

}  // namespace

ClockFormat ClockFormat::of(const AppLocalizations& catalog, bool alwaysUse24HourFormat) {
  return {catalog.localeName(), !alwaysUse24HourFormat && localeSaysTwelve(catalog.localeName())};
}

bool ClockFormat::localeSaysTwelve(const QString& localeName) {
  // The period field "a", outside quoted literal text.
  bool quoted = false;
  for (const QChar c : l10n::bestPattern(localeName, QStringLiteral("jm"))) {
    if (c == u'\'')
      quoted = !quoted;
    else if (!quoted && c == u'a')
      return true;
  }
  return false;
}

QString ClockFormat::timeOf(const QDateTime& time) const {
  return formatLocal(localeName, clockSkeleton(*this), time);
}

QString ClockFormat::time(int hour) const {
  return timeOf(atHour(hour));
}

std::optional<QString> ClockFormat::period(int hour) const {
  if (!twelveHour) return std::nullopt;
  return formatLocal(localeName, QStringLiteral("a"), atHour(hour));
}

QString DateFormatter::format(const QDateTime& time, const AppLocalizations& catalog) const {
  const qint64 ms = time.msecsTo(_clock.now());
  if (ms >= 0) {
    const qint64 minutes = ms / 60'000;
    if (minutes < 1) return catalog.dateJustNow();
    if (minutes < 60) return catalog.dateMinAgo(static_cast<int>(minutes));
    const qint64 hours = ms / 3'600'000;
    if (hours < 24) return catalog.dateHoursAgo(static_cast<int>(hours));
  }
  return fullDate(time, catalog);
}

QString DateFormatter::sentenceStamp(const QDateTime& time, const AppLocalizations& catalog,
                                     const ClockFormat& clock) const {
  const QDateTime now = _clock.now();
  const qint64 ms = time.msecsTo(now);
  const qint64 minutes = ms / 60'000;
  if (ms >= 0 && minutes < 1) return catalog.dateJustNow();
  if (ms < 0 || minutes > 59) {
    return CalendarStamps(catalog, clock, now, catalog.dateYesterdayInline()).of(time);
  }
  return catalog.dateMinAgo(static_cast<int>(minutes));
}

QString DateFormatter::listStamp(const QDateTime& time, const AppLocalizations& catalog,
                                 const ClockFormat& clock) const {
  return CalendarStamps::list(catalog, clock, _clock.now()).of(time);
}

QString DateFormatter::dayHeader(const QDateTime& time, const AppLocalizations& catalog) const {
  const QDateTime now = _clock.now();
  const int days = calendarDaysAgo(time, now);
  if (days == 0) return catalog.dateGroupToday();
  if (days == 1) return catalog.dateGroupYesterday();
  if (time.toLocalTime().date().year() != now.toLocalTime().date().year()) {
    return fullDate(time, catalog);
  }
  return formatLocal(catalog.localeName(), QStringLiteral("MMMMd"), time);
}

QString DateFormatter::fullDate(const QDateTime& time, const AppLocalizations& catalog) {
  return formatLocal(catalog.localeName(), QStringLiteral("yMMMd"), time);
}

QString DateFormatter::shortDate(const QDateTime& time, const AppLocalizations& catalog) {
  return formatLocal(catalog.localeName(), QStringLiteral("MMMd"), time);
}

QString DateFormatter::formatDurationSeconds(qint64 seconds) {
  const qint64 h = seconds / 3600;
  const qint64 m = seconds / 60 % 60;
  const qint64 s = seconds % 60;
  const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  if (h < 1) return QStringLiteral("%1:%2").arg(m).arg(two(s));
  return QStringLiteral("%1:%2:%3").arg(h).arg(two(m), two(s));
}

CalendarStamps CalendarStamps::list(const AppLocalizations& catalog, const ClockFormat& clock,
                                    const QDateTime& now) {
  return CalendarStamps(catalog, clock, now, catalog.dateGroupYesterday());
}

CalendarStamps::CalendarStamps(const AppLocalizations& catalog, const ClockFormat& clock,
                               const QDateTime& now, QString yesterday)
    : _catalog(&catalog), _clock(clock), _yesterday(std::move(yesterday)) {
  const LocalZone zone;
  const qint64 at = now.toMSecsSinceEpoch();
  const std::optional<QDate> today = now.isValid() ? zone.dateAt(at) : std::nullopt;
  const std::optional<int> offset = today ? zone.offsetAt(at) : std::nullopt;
  if (today && offset) {
    _today = *today;
    _nowOffset = *offset;
  } else {
    const QDateTime localNow = now.toLocalTime();
    _today = localNow.date();
    _nowOffset = localNow.offsetFromUtc();
  }
  startOf(1);
}

qint64 CalendarStamps::startOf(int i) const {
  if (_startsFound <= i) {
    const LocalZone zone;
    for (; _startsFound <= i; ++_startsFound)
      _starts[_startsFound] = zone.startOf(_today.addDays(1 - _startsFound));
  }
  return _starts[i];
}

bool CalendarStamps::holdsFor(const AppLocalizations& catalog, const ClockFormat& clock,
                              const QDateTime& now) const {
  if (&catalog != _catalog || clock != _clock) return false;
  const qint64 at = now.toMSecsSinceEpoch();
  if (at < startOf(1) || at >= startOf(0)) return false;
  const std::optional<int> offset = LocalZone().offsetAt(at);
  return (offset ? *offset : now.toLocalTime().offsetFromUtc()) == _nowOffset;
}

QString CalendarStamps::clockTimeOf(const QDateTime& time, qint64 at) const {
  if (!_timeFormat) _timeFormat.emplace(_clock.localeName, clockSkeleton(_clock));
  if (!_todayOffset) {
    // The offset just before tomorrow's start tells whether today's held all day.
    const LocalZone zone;
    const std::optional<int> early = zone.offsetAt(startOf(1));
    const std::optional<int> late = zone.offsetAt(startOf(0) - 1);
    _todayOffset = early && early == late ? early : std::nullopt;
  }
  if (!*_todayOffset) return _timeFormat->format(_today, time.toLocalTime().time());
  constexpr qint64 dayMs = 86'400'000;
  const qint64 wall = ((at + qint64(**_todayOffset) * 1000) % dayMs + dayMs) % dayMs;
  return _timeFormat->format(_today, QTime::fromMSecsSinceStartOfDay(int(wall)));
}

QString CalendarStamps::of(const QDateTime& time) const {
  const qint64 at = time.toMSecsSinceEpoch();
  for (int days = 0; at < startOf(0) && days < kWeek; ++days) {
    if (at < startOf(days + 1)) continue;
    if (days == 0) return clockTimeOf(time, at);
    if (days == 1) return _yesterday;
    QString& weekday = _weekdays[days];
    if (weekday.isNull()) {
      if (!_weekdayFormat) _weekdayFormat.emplace(_catalog->localeName(), QStringLiteral("E"));
      weekday = _weekdayFormat->format(_today.addDays(-days));
    }
    return weekday;
  }
  const std::optional<QDate> local = time.isValid() ? LocalZone().dateAt(at) : std::nullopt;
  const QDate date = local ? *local : time.toLocalTime().date();
  if (date.year() == _today.year()) {
    if (!_shortFormat) _shortFormat.emplace(_catalog->localeName(), QStringLiteral("MMMd"));
    return _shortFormat->format(date);
  }
  if (!_yearFormat) _yearFormat.emplace(_catalog->localeName(), QStringLiteral("yMd"));
  return _yearFormat->format(date);
}

}  // namespace lyrette
