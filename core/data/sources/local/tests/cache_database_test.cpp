#include "core/data/sources/local/cache_database.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::run;

namespace {

// Builds a file the way an older version of the app left it.
void writeFile(const QString& path, int version, const char* schema) {
  SqlConnection connection;
  connection.open(path);
  connection.script(schema);
  connection.setUserVersion(version);
}

// By name, or in the order they were created.
QStringList schemaObjects(CacheDatabase& db, bool inCreationOrder = false) {
  return run(db.run<QStringList>([inCreationOrder](SqlConnection& c) {
    QStringList names;
    c.query(QStringLiteral("SELECT type || ':' || name FROM sqlite_master "
                           "WHERE name NOT LIKE 'sqlite_%' ORDER BY ") +
                (inCreationOrder ? QStringLiteral("rowid") : QStringLiteral("type, name")),
            {}, [&](const SqlRow& row) { names << row.text(0); });
    return names;
  }));
}

int userVersion(CacheDatabase& db) {
  return run(db.run<int>([](SqlConnection& c) { return c.userVersion(); }));
}

qint64 count(CacheDatabase& db, const QString& table) {
  return run(db.run<qint64>([table](SqlConnection& c) {
    qint64 n = 0;
    // The table name is a constant of this test.
    c.query(QStringLiteral("SELECT count(*) FROM ") + table, {},
            [&](const SqlRow& row) { n = row.integer(0); });
    return n;
  }));
}

const QStringList currentSchema = {"index:idx_http_cache_cached_at", "table:draft_entries",
                                   "table:http_cache_entries"};

const char* const versionOneAndTwo = R"sql(
CREATE TABLE cache_entries (key TEXT PRIMARY KEY, bucket TEXT, valid_until INTEGER, body BLOB);
CREATE INDEX idx_cache_bucket ON cache_entries(bucket);
CREATE INDEX idx_cache_valid_until ON cache_entries(valid_until);
INSERT INTO cache_entries VALUES ('GET:https://x/a', 'b', 1, x'00');
)sql";

const char* const versionThree = R"sql(
CREATE TABLE http_cache_entries (key TEXT PRIMARY KEY, status_code INTEGER NOT NULL,
  body BLOB NOT NULL, headers TEXT NOT NULL, protected INTEGER NOT NULL DEFAULT 0,
  cached_at INTEGER NOT NULL);
CREATE INDEX idx_http_cache_protected ON http_cache_entries(protected);
CREATE INDEX idx_http_cache_cached_at ON http_cache_entries(cached_at);
INSERT INTO http_cache_entries VALUES ('GET:https://x/a', 200, x'7b7d', '{}', 1, 100);
)sql";

const char* const versionFourDrafts = R"sql(
CREATE TABLE draft_entries (key TEXT NOT NULL, payload TEXT NOT NULL,
  schema_version INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (key));
INSERT INTO draft_entries VALUES ('composer:new', '{"note":"hi"}', 1, 1700000000);
)sql";

class CacheDatabaseTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath("data/network_cache.sqlite"); }
  QTemporaryDir dir;
};

TEST_F(CacheDatabaseTest, UpgradesEveryOlderVersionToTheCurrentSchema) {
  struct Case {
    int version;
    QStringList schema;  // scripts, in order
    qint64 draftsAfter;
  };
  const QString v4 = QString::fromUtf8(versionThree) + QString::fromUtf8(versionFourDrafts);
  const std::vector<Case> cases = {
      {1, {versionOneAndTwo}, 0},
      {2, {versionOneAndTwo}, 0},
      {3, {versionThree}, 0},
      {4, {v4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QTemporaryDir caseDir;
    const QString file = caseDir.filePath("network_cache.sqlite");
    writeFile(file, c.version, c.schema.join("").toUtf8().constData());
    CacheDatabase db(file);
    EXPECT_EQ(userVersion(db), 5);
    EXPECT_EQ(schemaObjects(db), currentSchema);  // cache_entries and old indexes are gone
    EXPECT_EQ(count(db, "http_cache_entries"), 0);
    EXPECT_EQ(count(db, "draft_entries"), c.draftsAfter);
  }
}

TEST_F(CacheDatabaseTest, AVersionFourFileKeepsItsDraftsIntact) {
  ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
  writeFile(path(), 4, (QByteArray(versionThree) + versionFourDrafts).constData());
  CacheDatabase db(path());
  const auto drafts = run(db.run<std::vector<DraftEntry>>([](SqlConnection& c) {
    std::vector<DraftEntry> rows;
    c.query(QStringLiteral("SELECT * FROM draft_entries"), {},
            [&](const SqlRow& row) { rows.push_back(DraftEntry::fromRow(row)); });
    return rows;
  }));
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0], (DraftEntry{"composer:new", R"({"note":"hi"})", 1,
                                   QDateTime::fromSecsSinceEpoch(1700000000)}));
}

TEST_F(CacheDatabaseTest, AFreshFileGetsTheSchemaInAPrivateFolder) {
  CacheDatabase db(path());
  EXPECT_EQ(userVersion(db), 5);
  // Both tables first, then the index.
  EXPECT_EQ(schemaObjects(db, true), (QStringList{"table:http_cache_entries", "table:draft_entries",
                                                  "index:idx_http_cache_cached_at"}));
  const QFileInfo file(path());
  const QFileInfo folder(file.absolutePath());
  // Owner, group and others; the "user" bits depend on who runs the test.
  const auto modeBits = [](QFile::Permissions p) { return int(p) & 0x7077; };
  EXPECT_EQ(modeBits(file.permissions()), 0x6000);    // 0600
  EXPECT_EQ(modeBits(folder.permissions()), 0x7000);  // 0700
}

TEST_F(CacheDatabaseTest, AbsentColumnsTakeTheirDefaults) {
  CacheDatabase db(path());
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  const auto entry = run(db.run<HttpCacheEntry>([](SqlConnection& c) {
    HttpCacheEntriesCompanion row;
    row.key = "GET:https://x/a";
    row.statusCode = 200;
    row.body = QByteArray();
    row.headers = "{}";
    row.upsert(c);
    HttpCacheEntry stored;
    c.query(QStringLiteral("SELECT * FROM http_cache_entries"), {},
            [&](const SqlRow& r) { stored = HttpCacheEntry::fromRow(r); });
    return stored;
  }));
  EXPECT_FALSE(entry.isRedirect);
  EXPECT_TRUE(entry.persistentConnection);
  EXPECT_EQ(entry.reasonPhrase, std::nullopt);
  EXPECT_EQ(entry.contentLength, std::nullopt);
  EXPECT_TRUE(entry.body.isEmpty());
  EXPECT_GE(entry.cachedAt.toSecsSinceEpoch(), before);
  EXPECT_LE(entry.cachedAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
}

TEST_F(CacheDatabaseTest, DatesLoseTheirMillisecondsAndReadBackAsLocalTime) {
  CacheDatabase db(path());
  const QDateTime written = QDateTime::fromMSecsSinceEpoch(1'700'000'000'987, Qt::UTC);
  const auto entry = run(db.run<DraftEntry>([written](SqlConnection& c) {
    DraftEntriesCompanion{"k", "{}", 1, written}.upsert(c);
    DraftEntry stored;
    c.query(QStringLiteral("SELECT d.key, d.payload, d.schema_version, d.updated_at "
                           "FROM draft_entries AS d"),
            {}, [&](const SqlRow& r) { stored = DraftEntry::fromRow(r); });
    return stored;
  }));
  EXPECT_EQ(entry.updatedAt.toMSecsSinceEpoch(), 1'700'000'000'000);
  EXPECT_EQ(entry.updatedAt.timeSpec(), Qt::LocalTime);
}

TEST_F(CacheDatabaseTest, OutsideTextIsBoundNeverSpliced) {
  CacheDatabase db(path());
  const QString hostile = "GET:https://x/?q=');DROP TABLE draft_entries;--";
  const auto keys = run(db.run<QStringList>([hostile](SqlConnection& c) {
    DraftEntriesCompanion{hostile, "{}", 1, QDateTime::currentDateTime()}.upsert(c);
    QStringList found;
    c.query(QStringLiteral("SELECT key FROM draft_entries WHERE key = ?"), {hostile},
            [&](const SqlRow& r) { found << r.text(0); });
    return found;
  }));
  EXPECT_EQ(keys, QStringList{hostile});
  EXPECT_EQ(schemaObjects(db), currentSchema);
}

TEST_F(CacheDatabaseTest, OpeningFailuresReachEveryStatement) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> spoil;
  };
  const std::vector<Case> cases = {
      {"not a database",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(4096, 'x'));
       }},
      {"a folder in its place", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
      {"a newer schema", [](const QString& p) { writeFile(p, 6, "CREATE TABLE t (x);"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir caseDir;
    const QString file = caseDir.filePath("network_cache.sqlite");
    c.spoil(file);
    CacheDatabase db(file);
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_THROW(userVersion(db), SqlException);
    }
  }
}

TEST_F(CacheDatabaseTest, AnEmptyPathIsRefusedRatherThanOpenedInMemory) {
  const QString workingDir = QDir::currentPath();
  const auto modeBefore = QFileInfo(workingDir).permissions();
  CacheDatabase db{QString()};
  EXPECT_THROW(userVersion(db), SqlException);
  EXPECT_EQ(QFileInfo(workingDir).permissions(), modeBefore);
  // A wipe has no file to leave its mark beside: nothing lands in the working folder.
  const QStringList before = QDir(workingDir).entryList(QDir::Files | QDir::Hidden);
  EXPECT_FALSE(run(db.markWipePending(CacheDatabase::Table::httpCacheEntries)));
  EXPECT_FALSE(run(db.markWipePending(CacheDatabase::Table::draftEntries)));
  EXPECT_EQ(QDir(workingDir).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(CacheDatabaseTest, APendingWipeMarkEmptiesItsTableAtTheNextOpening) {
  using Table = CacheDatabase::Table;
  struct Case {
    std::vector<Table> marked;
    qint64 answersAfter, draftsAfter;
  };
  const std::vector<Case> cases = {{{Table::httpCacheEntries}, 0, 1},
                                   {{Table::draftEntries}, 1, 0},
                                   {{Table::httpCacheEntries, Table::draftEntries}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked.size() * 10 + int(c.marked[0]));
    QTemporaryDir caseDir;
    const QString file = caseDir.filePath("network_cache.sqlite");
    {
      CacheDatabase db(file);
      run(db.run<void>([](SqlConnection& conn) {
        DraftEntriesCompanion{"d", "{}", 1, QDateTime::currentDateTime()}.upsert(conn);
        HttpCacheEntriesCompanion::of(
            {"GET:u", 200, "b", "{}", {}, {}, false, true, QDateTime::currentDateTime()})
            .upsert(conn);
      }));
      for (Table table : c.marked) EXPECT_TRUE(run(db.markWipePending(table)));
    }
    {
      CacheDatabase db(file);
      EXPECT_EQ(count(db, "http_cache_entries"), c.answersAfter);
      EXPECT_EQ(count(db, "draft_entries"), c.draftsAfter);
      run(db.run<void>([](SqlConnection& conn) {
        DraftEntriesCompanion{"later", "{}", 1, QDateTime::currentDateTime()}.upsert(conn);
      }));
    }
    CacheDatabase again(file);
    EXPECT_EQ(count(again, "draft_entries"), c.draftsAfter + 1);  // the mark is used up
  }
}

}  // namespace
