#include "core/utils/app_clock.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/key_chords.h"
#include "core/utils/outside_file.h"
#include "core/utils/patch.h"
#include "core/utils/side_by_side_texts.h"
#include "core/utils/smooth_step.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <nlohmann/json.hpp>

#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>

using namespace lyrette;

namespace {

enum class Mood { calm, joy, joyful };

}  // namespace

template <>
struct lyrette::EnumNames<Mood> {
  static constexpr std::array<std::string_view, 3> names{"calm", "joy", "joyful"};
};

namespace {

std::optional<Mood> moodOf(const EnumToken& token) {
  return byToken<Mood>(token);
}

TEST(EnumTokensTest, ByTokenIsExactAndNeverFails) {
  EXPECT_EQ(moodOf("joy"), Mood::joy);
  EXPECT_EQ(moodOf(QString("joyful")), Mood::joyful);
  EXPECT_EQ(moodOf(nlohmann::ordered_json("calm")), Mood::calm);
  EXPECT_EQ(moodOf(QVariant(QString("calm"))), Mood::calm);
  EXPECT_EQ(moodOf(std::optional<QString>("joy")), Mood::joy);
  // Case-sensitive, whole names only; anything but a text is no token.
  EXPECT_EQ(moodOf("Joy"), std::nullopt);
  EXPECT_EQ(moodOf("jo"), std::nullopt);
  EXPECT_EQ(moodOf(""), std::nullopt);
  EXPECT_EQ(moodOf(nlohmann::ordered_json(1)), std::nullopt);
  EXPECT_EQ(moodOf(nlohmann::ordered_json(nullptr)), std::nullopt);
  EXPECT_EQ(moodOf(nlohmann::ordered_json::array({"joy"})), std::nullopt);
  EXPECT_EQ(moodOf(QVariant(1)), std::nullopt);
  EXPECT_EQ(moodOf(std::nullopt), std::nullopt);
}

struct Profile {
  QString name;
  std::optional<QString> bio;

  struct Changes {
    Patch<QString> name{};
    Patch<std::optional<QString>> bio{};
  };
  Profile copyWith(Changes changes) const {
    return {changes.name.valueOr(name), changes.bio.valueOr(bio)};
  }
  friend bool operator==(const Profile&, const Profile&) = default;
};

TEST(PatchTest, AbsentKeepsGivenReplacesNullClears) {
  const Profile profile{"Ann", "hello"};
  EXPECT_EQ(profile.copyWith({}), profile);
  EXPECT_EQ(profile.copyWith({.name = "Bo"}), (Profile{"Bo", "hello"}));
  EXPECT_EQ(profile.copyWith({.bio = std::nullopt}), (Profile{"Ann", std::nullopt}));
  EXPECT_EQ(profile.copyWith({.bio = QString("new")}), (Profile{"Ann", "new"}));
  EXPECT_FALSE(Patch<int>().isGiven());
  EXPECT_TRUE(Patch<std::optional<int>>(std::nullopt).isGiven());
  EXPECT_EQ(Patch<std::optional<int>>(std::nullopt).valueOr(7), std::nullopt);
}

TEST(SmoothStepTest, ClampsThenEases) {
  const std::pair<double, double> cases[] = {{-1, 0},         {0, 0}, {0.25, 0.15625}, {0.5, 0.5},
                                             {0.75, 0.84375}, {1, 1}, {2, 1}};
  for (const auto& [x, y] : cases) EXPECT_DOUBLE_EQ(smoothStep(x), y) << x;
}

TEST(KeyChordsTest, CommandKeysAndCaps) {
  EXPECT_EQ(commandKey(Qt::Key_N), (SingleActivator{.key = Qt::Key_N, .control = true}));
  EXPECT_TRUE(isCommandModifier(Qt::Key_Control));
  for (auto key : {Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_L, Qt::Key_A}) {
    EXPECT_FALSE(isCommandModifier(key)) << key;
  }

  const struct {
    ShortcutActivator activator;
    QStringList caps;
  } cases[] = {
      {SingleActivator{.key = Qt::Key_N, .control = true, .shift = true}, {"Ctrl", "Shift", "N"}},
      {SingleActivator{.key = Qt::Key_Escape}, {"Esc"}},
      {SingleActivator{.key = Qt::Key_Escape, .control = true}, {"Ctrl", "Esc"}},
      {SingleActivator{.key = Qt::Key_K, .alt = true, .meta = true}, {"Win", "Alt", "K"}},
      {SingleActivator{
           .key = Qt::Key_F5, .control = true, .shift = true, .alt = true, .meta = true},
       {"Ctrl", "Win", "Alt", "Shift", "F5"}},
      {commandKey(Qt::Key_Comma), {"Ctrl", ","}},
      {CharacterActivator{"?"}, {"?"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keyCapsOf(c.activator), c.caps) << c.caps.join('+').toStdString();
}

TEST(KeyChordsTest, OtherActivatorsHaveNoCaps) {
  try {
    keyCapsOf(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_S));
    FAIL() << "expected an argument error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid argument (activator): has no key caps: Ctrl+K, Ctrl+S");
  }
}

TEST(ManualClockTest, FiresDueTimersInOrderAndOutlivingHandlesAreHarmless) {
  std::unique_ptr<TimerHandle> late;
  QStringList fired;
  {
    ManualClock clock;
    auto second = clock.schedule(std::chrono::milliseconds(20), [&] { fired << "20"; });
    auto first = clock.schedule(std::chrono::milliseconds(10), [&] { fired << "10"; });
    auto cancelled = clock.schedule(std::chrono::milliseconds(15), [&] { fired << "15"; });
    cancelled.reset();
    late = clock.schedule(std::chrono::seconds(5), [&] { fired << "late"; });
    clock.advance(std::chrono::milliseconds(30));
    EXPECT_EQ(fired, (QStringList{"10", "20"}));
    EXPECT_EQ(clock.pendingTimers(), 1);
  }
  // Work still in flight when its clock goes (a test's clock, at teardown) drops its timer
  // without touching the clock.
  late.reset();
  EXPECT_EQ(fired, (QStringList{"10", "20"}));
}

// What may stand at a path a file is read from: only a regular file within the cap is read,
// and nothing waits on a FIFO or reads past the cap of a huge (sparse) file.
TEST(OutsideFileTest, OnlyARegularFileWithinTheCapIsRead) {
  QTemporaryDir dir;
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  const QString small = write("small", "twelve bytes");
  const QString empty = write("empty", {});
  QString huge = write("huge", {});
  ASSERT_TRUE(QFile(huge).resize(qint64(3) << 30));  // sparse: 3 GiB of nothing
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = dir.filePath("link");
  ASSERT_TRUE(QFile::link(small, link));
  const QString dangling = dir.filePath("dangling");
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dangling));
  using Status = OutsideFile::Status;
  const struct {
    QString path;
    qint64 cap;
    Status status;
    QByteArray bytes;
  } cases[] = {
      {small, 12, Status::read, "twelve bytes"},
      {small, 11, Status::tooLarge, {}},
      {empty, 12, Status::read, {}},
      {link, 12, Status::read, "twelve bytes"},  // a link to a regular file is that file
      {huge, 1 << 20, Status::tooLarge, {}},
      {fifo, 1 << 20, Status::notRegular, {}},
      {dir.path(), 1 << 20, Status::notRegular, {}},
      {QStringLiteral("/dev/zero"), 1 << 20, Status::notRegular, {}},
      {dir.filePath("missing"), 12, Status::missing, {}},
      {dangling, 12, Status::missing, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const OutsideFile file = readOutsideFile(c.path, c.cap);
    EXPECT_EQ(file.status, c.status) << file.problem.toStdString();
    EXPECT_EQ(file.bytes, c.bytes);
    EXPECT_EQ(file.problem.isEmpty(), c.status == Status::read);
  }
}

// Shared texts read as the texts they came from, end where each text ends (as a QString's own
// characters do, for readers of its null-terminated form), outlive the block they share, and a
// write to one copies it rather than touching its neighbours.
TEST(SideBySideTextsTest, SharedTextsOutliveTheirBlockAndWriteApart) {
  const QStringList texts{"s1", "", "letter-22", "s333"};
  QStringList shared;
  {
    const SideBySideTexts side(texts, [](const QString& text) -> const QString& { return text; });
    ASSERT_EQ(side.size(), texts.size());
    for (qsizetype i = 0; i < side.size(); ++i) {
      EXPECT_EQ(side.at(i), texts[i]);
      EXPECT_EQ(side.viewAt(i), texts[i]);
      shared << side.shareAt(i);
    }
  }
  EXPECT_EQ(shared, texts);
  for (qsizetype i = 0; i < shared.size(); ++i) {
    const QString& text = shared[i];
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(text.utf16())), texts[i]);
    EXPECT_EQ(qHash(text, 7), qHash(texts[i], 7));
  }
  QString written = shared[0];
  written.append(QStringLiteral("-more"));
  shared[2][0] = QLatin1Char('L');
  EXPECT_EQ(written, QStringLiteral("s1-more"));
  EXPECT_EQ(shared, (QStringList{"s1", "", "Letter-22", "s333"}));
  // The last holder of the block writes in place: nothing else reads it.
  QString last = std::exchange(shared[3], QString());
  shared.clear();
  last.append(QStringLiteral("4"));
  EXPECT_EQ(last, QStringLiteral("s3334"));
}

}  // namespace
