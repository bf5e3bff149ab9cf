#include "core/app/date_format.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/icu_dates.h"
#include "core/utils/app_clock.h"

namespace lyrette {

namespace {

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
  const QDateTime localNow = now.toLocalTime();
  _today = localNow.date();
  _nowOffset = localNow.offsetFromUtc();
  startOf(1);
}

qint64 CalendarStamps::startOf(int i) const {
  for (; _startsFound <= i; ++_startsFound) {
    _starts[_startsFound] =
        _today.addDays(1 - _startsFound).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
  }
  return _starts[i];
}

bool CalendarStamps::holdsFor(const AppLocalizations& catalog, const ClockFormat& clock,
                              const QDateTime& now) const {
  if (&catalog != _catalog || clock != _clock) return false;
  const qint64 at = now.toMSecsSinceEpoch();
  if (at < startOf(1) || at >= startOf(0)) return false;
  return now.toLocalTime().offsetFromUtc() == _nowOffset;
}

QString CalendarStamps::clockTimeOf(const QDateTime& time, qint64 at) const {
  if (!_timeFormat) _timeFormat.emplace(_clock.localeName, clockSkeleton(_clock));
  if (!_todayOffset) {
    // The offset just before tomorrow's start tells whether today's held all day.
    const int early = QDateTime::fromMSecsSinceEpoch(startOf(1), Qt::LocalTime).offsetFromUtc();
    const int late = QDateTime::fromMSecsSinceEpoch(startOf(0) - 1, Qt::LocalTime).offsetFromUtc();
    _todayOffset = early == late ? std::optional<int>(early) : std::nullopt;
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
  const QDate date = time.toLocalTime().date();
  if (date.year() == _today.year()) {
    if (!_shortFormat) _shortFormat.emplace(_catalog->localeName(), QStringLiteral("MMMd"));
    return _shortFormat->format(date);
  }
  if (!_yearFormat) _yearFormat.emplace(_catalog->localeName(), QStringLiteral("yMd"));
  return _yearFormat->format(date);
}

}  // namespace lyrette
