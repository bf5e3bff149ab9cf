#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

TEST(PreferenceStoreTest, TypesSurviveAReopen) {
  QTemporaryDir dir;
  const QString path = dir.filePath("nested/preferences.json");
  {
    auto store = run(PreferenceStore::open(path));
    EXPECT_TRUE(run(store->setBool("flag", true)));
    EXPECT_TRUE(run(store->setInt("count", 7)));
    EXPECT_TRUE(run(store->setDouble("ratio", 2.0)));
    EXPECT_TRUE(run(store->setString("digits", "2")));
    EXPECT_TRUE(run(store->setStringList("list", {"a", "b"})));
  }
  auto store = run(PreferenceStore::open(path));
  EXPECT_EQ(store->getBool("flag"), true);
  EXPECT_EQ(store->getInt("count"), 7);
  EXPECT_EQ(store->getDouble("ratio"), 2.0);
  EXPECT_EQ(store->getInt("ratio"), std::nullopt);  // a double never reads as an int
  EXPECT_EQ(store->getString("digits"), "2");
  EXPECT_EQ(store->getInt("digits"), std::nullopt);  // nor text as a number
  EXPECT_EQ(store->getStringList("list"), (QStringList{"a", "b"}));
  EXPECT_EQ(store->getString("absent"), std::nullopt);

  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(PreferenceStoreTest, RemoveAndClearPersist) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  auto store = run(PreferenceStore::open(path));
  run(store->setString("a", "1"));
  run(store->setString("b", "2"));
  EXPECT_TRUE(run(store->remove("a")));
  EXPECT_FALSE(run(PreferenceStore::open(path))->containsKey("a"));
  EXPECT_TRUE(run(store->clear()));
  EXPECT_TRUE(run(PreferenceStore::open(path))->keys().isEmpty());
}

TEST(PreferenceStoreTest, UnreadableFileIsKeptAsideNotOverwritten) {
  // Broken, or a value nested 100,000 deep before another key (200 KB, which crashed the start).
  const QByteArray contents[] = {
      "{ not json",
      "{\"app.environment\":" + lyrette::testing::deeplyNestedJson(100'000) + ",\"x\":1}",
  };
  for (const QByteArray& content : contents) {
    SCOPED_TRACE(content.left(20).toStdString());
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    LogCapture log;
    auto store = run(PreferenceStore::open(path));
    EXPECT_TRUE(store->keys().isEmpty());
    EXPECT_EQ(log.matching("[PreferenceStore]").size(), 1);
    QFile aside(path + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), content);
  }
}

// Each start that finds a broken file keeps it: a copy set aside at an earlier start, or
// something else at an aside name (a folder), is never replaced.
TEST(PreferenceStoreTest, EveryBrokenFileIsKeptAside) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  ASSERT_TRUE(QDir().mkpath(path + ".corrupt.2/kept"));
  const auto start = [&](const QByteArray& content) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    return run(PreferenceStore::open(path));
  };
  EXPECT_TRUE(start("{ first")->keys().isEmpty());
  EXPECT_TRUE(start("{ second")->keys().isEmpty());
  auto store = start("[\"third\"]");
  EXPECT_TRUE(run(store->setBool("flag", true)));
  const auto contentOf = [](const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  };
  EXPECT_EQ(contentOf(path + ".corrupt"), "{ first");
  EXPECT_EQ(contentOf(path + ".corrupt.3"), "{ second");
  EXPECT_EQ(contentOf(path + ".corrupt.4"), "[\"third\"]");
  EXPECT_TRUE(QFileInfo(path + ".corrupt.2/kept").isDir());
  EXPECT_EQ(run(PreferenceStore::open(path))->getBool("flag"), true);
}

// A broken file that cannot be set aside is the only copy of what it held: the store runs on
// defaults, says so, and never writes over it (the start's own writes included).
TEST(PreferenceStoreTest, ABrokenFileThatCannotBeSetAsideIsNeverWrittenOver) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  for (int n = 1; n <= PreferenceStore::kAsideNames; ++n) {
    ASSERT_TRUE(QDir().mkpath(path + ".corrupt" + (n == 1 ? QString() : "." + QString::number(n))));
  }
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"app_locale": "de", )");
  }
  LogCapture log;
  auto store = run(PreferenceStore::open(path));
  EXPECT_TRUE(store->keys().isEmpty());
  EXPECT_EQ(log.matching("could not be set aside; starting on defaults").size(), 1);
  EXPECT_FALSE(run(store->setInt("cache.schema_version", 7)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), R"({"app_locale": "de", )");
}

// What stands at the path and is not a file of preferences: a FIFO is not opened (the start
// would wait for a writer) and stays; a file far larger than any real one is not read into
// memory but set aside like a broken one.
TEST(PreferenceStoreTest, AFifoOrAHugeFileIsNotRead) {
  {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    LogCapture log;
    auto store = run(PreferenceStore::open(path));
    EXPECT_EQ(log.matching("not a regular file").size(), 1);
    EXPECT_FALSE(run(store->setBool("flag", true)));
    EXPECT_FALSE(QFileInfo(path).isFile());
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1) << 30));  // sparse: 1 GiB of nothing
  }
  auto store = run(PreferenceStore::open(path));
  EXPECT_TRUE(store->keys().isEmpty());
  EXPECT_EQ(QFileInfo(path + ".corrupt").size(), qint64(1) << 30);
  EXPECT_TRUE(run(store->setBool("flag", true)));
}

TEST(PreferenceStoreTest, AFileThatCannotBeReadIsLeftAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  // Something there that cannot be opened for reading.
  ASSERT_TRUE(QDir().mkpath(path + "/kept"));
  LogCapture log;
  auto store = run(PreferenceStore::open(path));
  EXPECT_TRUE(store->keys().isEmpty());
  EXPECT_EQ(log.matching("[PreferenceStore] cannot read").size(), 1);
  // Writes report failure instead of replacing what could not be read.
  EXPECT_FALSE(run(store->setBool("flag", true)));
  EXPECT_EQ(store->getBool("flag"), true);
  EXPECT_TRUE(QFileInfo(path + "/kept").isDir());
  EXPECT_FALSE(QFileInfo::exists(path + ".corrupt"));
}

TEST(PreferenceStoreTest, AFailedWriteIsReported) {
  QTemporaryDir dir;
  // The parent "folder" is a file, so the store can never be written.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto store = run(PreferenceStore::open(dir.filePath("blocker/preferences.json")));
  LogCapture log;
  EXPECT_FALSE(run(store->setBool("flag", true)));
  EXPECT_EQ(log.matching("Could not write").size(), 1);
}

TEST(PreferenceStoreTest, WritesLandInTheOrderTheyWereMade) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  auto store = run(PreferenceStore::open(path));
  auto first = store->setInt("n", 1);
  auto second = store->setInt("n", 2);
  auto third = store->setInt("n", 3);
  run(std::move(first));
  run(std::move(second));
  run(std::move(third));
  EXPECT_EQ(run(PreferenceStore::open(path))->getInt("n"), 3);
}

}  // namespace
