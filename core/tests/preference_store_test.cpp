#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
