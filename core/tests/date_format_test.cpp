#include "core/app/date_format.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/icu_dates.h"
#include "core/utils/app_clock.h"

#include <gtest/gtest.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <ctime>
#include <thread>
#include <vector>

using namespace lyrette;

namespace {

// Every local time below is Berlin's, whatever the machine's zone; set before Qt reads it.
const bool berlin = [] {
  qputenv("TZ", "Europe/Berlin");
  tzset();
  return true;
}();

const QString nnbsp = QString(QChar(0x202F));  // CLDR's space before AM and PM

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

const AppLocalizations& en() {
  return AppLocalizations::lookup(QLocale(QStringLiteral("en")));
}

TEST(CalendarDaysAgo, CountsLocalCalendarDays) {
  ASSERT_TRUE(berlin);
  const struct {
    QDateTime then, now;
    int days;
  } cases[] = {
      {at(2026, 6, 14, 23, 59), at(2026, 6, 15, 0, 1), 1},
      {at(2026, 6, 15, 0, 0), at(2026, 6, 15, 23, 59), 0},
      {at(2026, 6, 16, 0, 0), at(2026, 6, 15, 23, 59), -1},
      // 47 hours across the spring change, 49 hours across the autumn one: still two days.
      {at(2026, 3, 28, 12, 0), at(2026, 3, 30, 11, 0), 2},
      {at(2026, 10, 24, 12, 0), at(2026, 10, 26, 12, 30), 2},
      // 23:30 UTC is already the next day in Berlin.
      {QDateTime(QDate(2026, 6, 14), QTime(23, 30), Qt::UTC), at(2026, 6, 15, 12, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.then.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(calendarDaysAgo(c.then, c.now), c.days);
  }
}

TEST(DateFormatterTest, RelativeHeaderStamp) {
  ManualClock clock(at(2026, 6, 15, 12, 0));
  const DateFormatter formatter(clock);
  const struct {
    int secondsAgo;
    const char* text;
  } cases[] = {
      {0, "just now"},
      {30, "just now"},
      {60, "1 min ago"},
      {59 * 60 + 59, "59 min ago"},
      {60 * 60, "1 hour ago"},
      {23 * 3600 + 59 * 60, "23 hours ago"},
      {24 * 3600, "Jun 14, 2026"},
      {-5 * 60, "Jun 15, 2026"},  // the future: the full date
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    EXPECT_EQ(formatter.format(clock.now().addSecs(-c.secondsAgo), en()), c.text);
  }
}

TEST(DateFormatterTest, SentenceAndListStamps) {
  const ClockFormat twelve{QStringLiteral("en"), true};
  const ClockFormat twentyFour{QStringLiteral("en"), false};
  const struct {
    QDateTime now, time;
    QString sentence, list;
  } cases[] = {
      {at(2026, 6, 15, 12, 0), at(2026, 6, 15, 10, 0), "10:00" + nnbsp + "AM",
       "10:00" + nnbsp + "AM"},
      {at(2026, 6, 15, 0, 20), at(2026, 6, 14, 23, 50), "30 min ago", "Yesterday"},
      {at(2026, 6, 15, 0, 30), at(2026, 6, 14, 23, 0), "yesterday", "Yesterday"},
      {at(2026, 6, 15, 12, 0), at(2026, 6, 15, 14, 0), "2:00" + nnbsp + "PM",
       "2:00" + nnbsp + "PM"},
      {at(2026, 6, 15, 12, 0), at(2026, 6, 12, 9, 0), "Fri", "Fri"},
      {at(2026, 6, 15, 12, 0), at(2026, 6, 8, 9, 0), "Jun 8", "Jun 8"},
      {at(2026, 6, 15, 12, 0), at(2026, 6, 18, 9, 0), "Jun 18", "Jun 18"},
      {at(2026, 6, 15, 12, 0), at(2025, 6, 15, 9, 0), "6/15/2025", "6/15/2025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time.toString(Qt::ISODate).toStdString());
    ManualClock clock(c.now);
    const DateFormatter formatter(clock);
    EXPECT_EQ(formatter.sentenceStamp(c.time, en(), twelve), c.sentence);
    EXPECT_EQ(formatter.listStamp(c.time, en(), twelve), c.list);
  }
  ManualClock clock(at(2026, 6, 15, 12, 0));
  EXPECT_EQ(DateFormatter(clock).listStamp(at(2026, 6, 15, 9, 5), en(), twentyFour), "09:05");
}

// Kept stamps read as the formatter does, also on the days the clocks change, where a day's
// offset from UTC does not hold all day.
TEST(CalendarStampsTest, ReadAsTheFormatterAcrossClockChanges) {
  const ClockFormat twelve{QStringLiteral("en"), true};
  const struct {
    QDateTime now, time;
    QString text;
  } cases[] = {
      // Berlin springs forward at 02:00 on 29 March 2026 and falls back at 03:00 on 25 October.
      {at(2026, 3, 29, 12, 0), at(2026, 3, 29, 1, 30), "1:30" + nnbsp + "AM"},
      {at(2026, 3, 29, 12, 0), at(2026, 3, 29, 3, 30), "3:30" + nnbsp + "AM"},
      {at(2026, 3, 29, 12, 0), at(2026, 3, 28, 23, 30), "Yesterday"},
      {at(2026, 3, 30, 10, 0), at(2026, 3, 30, 9, 5), "9:05" + nnbsp + "AM"},
      {at(2026, 3, 30, 10, 0), at(2026, 3, 28, 23, 30), "Sat"},
      {at(2026, 3, 30, 10, 0), at(2026, 3, 24, 0, 0), "Tue"},
      {at(2026, 3, 30, 10, 0), at(2026, 3, 23, 23, 59), "Mar 23"},
      {at(2026, 10, 25, 12, 0), at(2026, 10, 25, 4, 15), "4:15" + nnbsp + "AM"},
      {at(2026, 10, 25, 12, 0), at(2026, 10, 25, 23, 59), "11:59" + nnbsp + "PM"},
      {at(2026, 10, 26, 8, 0), at(2026, 10, 26, 0, 0), "12:00" + nnbsp + "AM"},
      // 23:30 UTC is already the next day in Berlin.
      {at(2026, 6, 15, 12, 0), QDateTime(QDate(2026, 6, 14), QTime(23, 30), Qt::UTC),
       "1:30" + nnbsp + "AM"},
      {at(2026, 6, 15, 12, 0), at(2026, 6, 16, 0, 0), "Jun 16"},
      {at(2027, 1, 1, 12, 0), at(2026, 12, 24, 9, 0), "12/24/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time.toString(Qt::ISODate).toStdString());
    const CalendarStamps stamps = CalendarStamps::list(en(), twelve, c.now);
    EXPECT_EQ(stamps.of(c.time), c.text);
    ManualClock clock(c.now);
    EXPECT_EQ(DateFormatter(clock).listStamp(c.time, en(), twelve), c.text);
  }
}

// Stamps look at the zone once for many times: they read as Qt's own local time says, on the
// days around clock changes at 2 or 3 a.m., at midnight (Havana's midnight is skipped, Santiago
// repeats the hour before it), by half an hour (Lord Howe), and in a zone that never changes.
TEST(CalendarStampsTest, ReadAsQtsLocalTimeAroundClockChangesInEveryZone) {
  const ClockFormat twelve{QStringLiteral("en"), true};
  const auto expected = [&](const QDateTime& now, const QDateTime& time) {
    const QDate today = now.toLocalTime().date();
    const QDateTime local = time.toLocalTime();
    const qint64 days = local.date().daysTo(today);
    if (days == 0) return l10n::formatSkeleton("en", "jm", local.date(), local.time());
    if (days == 1) return en().dateGroupYesterday();
    if (days > 1 && days < 7) return l10n::formatSkeleton("en", "E", local.date(), QTime(0, 0));
    return l10n::formatSkeleton("en", local.date().year() == today.year() ? "MMMd" : "yMd",
                                local.date(), QTime(0, 0));
  };
  const struct {
    const char* zone;
    QDate change;
  } cases[] = {
      {"Europe/Berlin", QDate(2026, 3, 29)},   {"Europe/Berlin", QDate(2026, 10, 25)},
      {"America/Havana", QDate(2026, 3, 8)},   {"America/Santiago", QDate(2026, 4, 5)},
      {"America/Santiago", QDate(2026, 9, 6)}, {"Australia/Lord_Howe", QDate(2026, 4, 5)},
      {"Asia/Tokyo", QDate(2026, 3, 29)},      {"America/Sao_Paulo", QDate(2026, 1, 1)},
  };
  for (const auto& c : cases) {
    qputenv("TZ", c.zone);
    tzset();
    const QDateTime change = c.change.startOfDay(Qt::UTC);
    // Nows from the day before the change to a week after it, times from nine days before
    // each now to a day after it.
    for (qint64 nowStep = -24; nowStep <= 8 * 24; nowStep += 5) {
      const QDateTime now = change.addSecs(nowStep * 3600 + 1234);
      const CalendarStamps stamps = CalendarStamps::list(en(), twelve, now);
      for (qint64 minutes = -9 * 24 * 60; minutes <= 24 * 60; minutes += 47) {
        const QDateTime time = now.addSecs(minutes * 60);
        ASSERT_EQ(stamps.of(time), expected(now, time))
            << c.zone << " now " << now.toString(Qt::ISODate).toStdString() << " time "
            << time.toString(Qt::ISODate).toStdString();
      }
      EXPECT_TRUE(stamps.holdsFor(en(), twelve, now)) << c.zone;
    }
  }
  qputenv("TZ", "Europe/Berlin");
  tzset();
}

// A list keeps its stamps only while they read as new ones would.
TEST(CalendarStampsTest, HoldOnlyForTheirLanguageConventionAndDay) {
  const ClockFormat twelve{QStringLiteral("en"), true};
  const QDateTime evening = at(2026, 6, 15, 23, 50);
  const CalendarStamps stamps = CalendarStamps::list(en(), twelve, evening);
  const QDateTime earlier = at(2026, 6, 15, 23, 40);
  EXPECT_EQ(stamps.of(earlier), "11:40" + nnbsp + "PM");
  EXPECT_TRUE(stamps.holdsFor(en(), twelve, at(2026, 6, 15, 0, 0)));
  EXPECT_TRUE(stamps.holdsFor(en(), twelve, at(2026, 6, 15, 23, 59, 59)));

  const AppLocalizations& german = AppLocalizations::lookup(QLocale(QStringLiteral("de")));
  EXPECT_FALSE(stamps.holdsFor(german, twelve, evening));
  EXPECT_FALSE(stamps.holdsFor(en(), ClockFormat{QStringLiteral("en"), false}, evening));
  const QDateTime pastMidnight = at(2026, 6, 16, 0, 5);
  EXPECT_FALSE(stamps.holdsFor(en(), twelve, pastMidnight));
  EXPECT_FALSE(stamps.holdsFor(en(), twelve, at(2026, 6, 14, 23, 59)));
  // What new ones say then.
  EXPECT_EQ(CalendarStamps::list(en(), twelve, pastMidnight).of(earlier), "Yesterday");
  EXPECT_EQ(CalendarStamps::list(german, ClockFormat::of(german, false), evening).of(earlier),
            "23:40");
}

TEST(DateFormatterTest, DayHeaders) {
  ManualClock clock(at(2026, 6, 15, 12, 0));
  const DateFormatter formatter(clock);
  const std::pair<QDateTime, QString> cases[] = {
      {at(2026, 6, 15, 0, 0), "Today"},
      {at(2026, 6, 14, 23, 59), "Yesterday"},
      {at(2026, 1, 2, 8, 0), "January 2"},
      {at(2026, 6, 20, 8, 0), "June 20"},  // the future within the year
      {at(2025, 5, 11, 8, 0), "May 11, 2025"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(formatter.dayHeader(time, en()), text);
}

TEST(DateFormatterTest, DatesAreShownInLocalTime) {
  const QDateTime utc(QDate(2026, 6, 14), QTime(23, 30), Qt::UTC);  // 01:30 on 15 June in Berlin
  EXPECT_EQ(DateFormatter::fullDate(utc, en()), "Jun 15, 2026");
  EXPECT_EQ(DateFormatter::shortDate(utc, en()), "Jun 15");
  EXPECT_EQ((ClockFormat{QStringLiteral("en"), false}).timeOf(utc), "01:30");
}

TEST(DateFormatterTest, Durations) {
  const std::pair<qint64, const char*> cases[] = {
      {0, "0:00"},       {59, "0:59"},      {245, "4:05"},       {720, "12:00"},
      {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(DateFormatter::formatDurationSeconds(seconds), text) << seconds;
  }
}

TEST(ClockFormatTest, FollowsTheLocaleUnlessTheSystemAsksFor24Hours) {
  EXPECT_TRUE(ClockFormat::localeSaysTwelve(QStringLiteral("en")));
  EXPECT_FALSE(ClockFormat::localeSaysTwelve(QStringLiteral("ru")));
  EXPECT_FALSE(ClockFormat::localeSaysTwelve(QStringLiteral("pt_PT")));

  const ClockFormat twelve = ClockFormat::of(en(), false);
  EXPECT_EQ(twelve, (ClockFormat{QStringLiteral("en"), true}));
  EXPECT_EQ(twelve.time(19), "7:00" + nnbsp + "PM");
  EXPECT_EQ(twelve.period(19), QStringLiteral("PM"));
  EXPECT_EQ(twelve.period(7), QStringLiteral("AM"));

  const ClockFormat forced = ClockFormat::of(en(), true);
  EXPECT_FALSE(forced.twelveHour);
  EXPECT_EQ(forced.time(19), "19:00");
  EXPECT_EQ(forced.period(19), std::nullopt);
  EXPECT_EQ((ClockFormat{QStringLiteral("ru"), false}).time(7), "07:00");
}

TEST(GroupByDateBucket, GroupsRunsOfTheSameBucket) {
  using Item = std::pair<int, QDateTime>;
  const QDateTime now = at(2026, 6, 15, 12, 0);
  const auto group = [&](const QList<Item>& items) {
    QList<std::pair<QString, QList<int>>> result;
    for (const auto& g : groupByDateBucket(
             items, [](const Item& i) { return i.second; }, now)) {
      QList<int> ids;
      for (const Item& item : g.items) ids << item.first;
      result.append({toString(g.bucket), ids});
    }
    return result;
  };
  EXPECT_TRUE(group({}).isEmpty());

  using Groups = QList<std::pair<QString, QList<int>>>;
  EXPECT_EQ(
      group({{1, at(2026, 6, 15, 9, 0)}, {2, at(2026, 6, 13, 9, 0)}, {3, at(2026, 6, 14, 9, 0)}}),
      (Groups{{"RelativeDateBucket.today", {1}},
              {"RelativeDateBucket.thisWeek", {2}},
              {"RelativeDateBucket.yesterday", {3}}}));
  EXPECT_EQ(group({{1, at(2026, 6, 16, 9, 0)},
                   {2, at(2026, 6, 15, 9, 0)},
                   {3, at(2026, 6, 14, 9, 0)},
                   {4, at(2026, 6, 9, 9, 0)},
                   {5, at(2026, 6, 8, 9, 0)},
                   {6, at(2025, 1, 1, 9, 0)}}),
            (Groups{{"RelativeDateBucket.today", {1, 2}},
                    {"RelativeDateBucket.yesterday", {3}},
                    {"RelativeDateBucket.thisWeek", {4}},
                    {"RelativeDateBucket.longAgo", {5, 6}}}));
}

}  // namespace

// Shared formats set their own calendar instead of ICU copying one per call: the texts must be
// ICU's own, for calendars and digits other than the Gregorian and Latin ones too, from
// several threads at once.
TEST(SkeletonFormatTest, ReadsAsIcusOwnFormatOnEveryThread) {
  const char* const locales[] = {"en", "de", "ru", "ar", "fa", "th", "ja", "hi", "zh_Hant", "he"};
  const char* const skeletons[] = {"jm", "Hm", "a", "E", "MMMd", "yMd", "yMMMd", "MMMMd"};
  const QDateTime moments[] = {at(2026, 3, 5, 0, 0), at(2026, 3, 5, 12, 5),
                               at(1999, 12, 31, 23, 59), at(2040, 7, 1, 7, 30)};
  std::vector<QString> expected;
  for (const char* locale : locales) {
    for (const char* skeleton : skeletons) {
      const QString pattern =
          l10n::bestPattern(QString::fromLatin1(locale), QString::fromLatin1(skeleton));
      UErrorCode status = U_ZERO_ERROR;
      icu::SimpleDateFormat icuFormat(
          icu::UnicodeString(reinterpret_cast<const UChar*>(pattern.utf16()),
                             int32_t(pattern.size())),
          icu::Locale(locale), status);
      ASSERT_TRUE(U_SUCCESS(status)) << locale << " " << skeleton;
      icuFormat.adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
      for (const QDateTime& moment : moments) {
        const QDateTime wall(moment.date(), moment.time(), Qt::UTC);
        icu::UnicodeString out;
        icuFormat.format(static_cast<UDate>(wall.toMSecsSinceEpoch()), out);
        expected.push_back(QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length()));
      }
    }
  }
  const auto formatAll = [&] {
    std::vector<QString> seen;
    for (const char* locale : locales) {
      for (const char* skeleton : skeletons) {
        const l10n::SkeletonFormat format(QString::fromLatin1(locale),
                                          QString::fromLatin1(skeleton));
        for (const QDateTime& moment : moments) {
          seen.push_back(format.format(moment.date(), moment.time()));
        }
      }
    }
    return seen;
  };
  EXPECT_EQ(formatAll(), expected);
  EXPECT_EQ(l10n::formatSkeleton("th", "yMd", QDate(2026, 3, 5)), expected[5 * 32 + 5 * 4]);

  std::vector<std::vector<QString>> byThread(4);
  std::vector<std::thread> threads;
  for (auto& seen : byThread) {
    threads.emplace_back([&] {
      for (int round = 0; round < 5; ++round) seen = formatAll();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& seen : byThread) EXPECT_EQ(seen, expected);
}
