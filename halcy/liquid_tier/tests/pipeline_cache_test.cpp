// The scene graph's compiled programs kept across runs: each case is a fresh process (Qt reads
// the setting when its first window is made) that draws a window and closes it. The file is
// written at the end of the first run and read by the next; a damaged or foreign file, or none,
// costs nothing but the time saved.

#include "halcy/liquid_tier/pipeline_cache.h"
#include "halcy/tests/quick_frames.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace halcy;

namespace {

constexpr char kChildFile[] = "HALCY_PIPELINE_CACHE_CHILD";

// The child run: keeps the cache in the file named by the parent, draws a window of one colour
// and checks its pixels; the window's graphics end with it, which writes the file.
TEST(HalcyPipelineCacheChild, DrawsAWindowAndCloses) {
  const QString file = qEnvironmentVariable(kChildFile);
  if (file.isEmpty()) GTEST_SKIP() << "run by the cases below, as a process of its own";
  halcyKeepPipelineCache(file);
  auto window = std::make_unique<QQuickWindow>();
  window->resize(120, 80);
  auto* fill = new QQuickRectangle(window->contentItem());
  fill->setSize({120, 80});
  fill->setColor(QColor(30, 140, 60));
  auto* card = new QQuickRectangle(window->contentItem());
  card->setPosition({20, 20});
  card->setSize({40, 40});
  card->setRadius(10);
  card->setAntialiasing(true);
  card->setColor(QColor(240, 240, 250));
  window->show();
  ASSERT_TRUE(halcy::testing::runUntil([&] { return window->isExposed(); }, 10000));
  const QImage picture = window->grabWindow();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(100, 60).rgb(), QColor(30, 140, 60).rgb());
  EXPECT_EQ(picture.pixelColor(40, 40).rgb(), QColor(240, 240, 250).rgb());
  window.reset();
  halcyStorePipelineCache();
}

struct ChildRun {
  int exitCode = -1;
  QString log;
};

ChildRun runChild(const QString& file, const QProcessEnvironment& extra = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildFile), file);
  // Qt says when it seeds the cache from a file.
  environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                     QStringLiteral("qt.scenegraph.general.debug=true"));
  environment.insert(extra);
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=HalcyPipelineCacheChild.*")});
  if (!child.waitForFinished(120'000)) {
    child.kill();
    child.waitForFinished();
  }
  const QString log = QString::fromLocal8Bit(child.readAll());
  return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1, log};
}

bool gpuSceneGraph() {
  return qEnvironmentVariable("QT_QPA_PLATFORM") != QStringLiteral("offscreen") &&
         !qEnvironmentVariableIsSet("QT_QUICK_BACKEND");
}

class HalcyPipelineCache : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gpuSceneGraph()) GTEST_SKIP() << "the software scene graph compiles no programs";
    ASSERT_TRUE(folder.isValid());
    file = folder.filePath(QStringLiteral("cache/pipelines.cache"));
  }
  QByteArray written() const {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
  void write(const QByteArray& bytes) const {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  }

  QTemporaryDir folder;
  QString file;
};

TEST_F(HalcyPipelineCache, TheFirstRunWritesItAndTheNextReadsIt) {
  const ChildRun first = runChild(file);
  ASSERT_EQ(first.exitCode, 0) << first.log.toStdString();
  // Nothing to read in a fresh cache folder, and nothing said about it.
  EXPECT_FALSE(first.log.contains(QStringLiteral("pipeline cache source")))
      << first.log.toStdString();
  EXPECT_FALSE(first.log.contains(QStringLiteral("Attempting to seed")));
  const QByteArray kept = written();
  ASSERT_FALSE(kept.isEmpty());

  const ChildRun second = runChild(file);
  ASSERT_EQ(second.exitCode, 0) << second.log.toStdString();
  EXPECT_TRUE(second.log.contains(QStringLiteral("Attempting to seed pipeline cache")))
      << second.log.toStdString();
  EXPECT_FALSE(written().isEmpty());
}

TEST_F(HalcyPipelineCache, ADamagedOrForeignFileDoesNotBreakTheStart) {
  ASSERT_EQ(runChild(file).exitCode, 0);
  const QByteArray kept = written();
  ASSERT_GT(kept.size(), 64);
  QByteArray noise(4096, '\0');
  QRandomGenerator generator(7);
  for (char& byte : noise) byte = char(generator.bounded(256));
  QByteArray otherDriver = kept;
  // Past the header's fixed fields, into the driver's name and the programs.
  for (qsizetype i = 24; i < std::min<qsizetype>(otherDriver.size(), 280); ++i)
    otherDriver[i] = 'x';
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"noise", noise},
      {"cut short", kept.left(kept.size() / 2)},
      {"header only", kept.left(16)},
      {"another driver's", otherDriver},
      {"empty", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.bytes);
    const ChildRun run = runChild(file);
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    // The run writes a sound file in its place.
    EXPECT_GT(written().size(), 64);
  }
}

// What may stand at the cache's name besides a cache: nothing of it is read (a FIFO would hold
// the start, a huge file its memory, a link another file's contents), the run ends, and a sound
// file of this run takes the name without writing through it (a link's target stays as it was).
TEST_F(HalcyPipelineCache, WhatIsNoCacheFileIsNeitherReadNorWrittenThrough) {
  const QString elsewhere = folder.filePath(QStringLiteral("notes.txt"));
  {
    QFile out(elsewhere);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("the user's own file");
  }
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }},
      {"a link to a file elsewhere", [&] { ASSERT_TRUE(QFile::link(elsewhere, file)); }},
      {"a 1 GiB sparse file",
       [&] {
         QFile out(file);
         ASSERT_TRUE(out.open(QIODevice::WriteOnly));
         ASSERT_TRUE(out.resize(qint64(1) << 30));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    c.make();
    const ChildRun run = runChild(file);
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    EXPECT_FALSE(run.log.contains(QStringLiteral("Attempting to seed"))) << run.log.toStdString();
    const QFileInfo kept(file);
    EXPECT_TRUE(kept.isFile() && !kept.isSymLink());
    EXPECT_GT(kept.size(), 64);
    EXPECT_LT(kept.size(), 1 << 20);
    QFile own(elsewhere);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the user's own file");
    // Nothing of the run is left beside it.
    EXPECT_EQ(QDir(kept.absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("pipelines.cache")});
  }
}

TEST_F(HalcyPipelineCache, AFileTheUserNamesStays) {
  const QString own = folder.filePath(QStringLiteral("own.cache"));
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("QSG_RHI_PIPELINE_CACHE_SAVE"), own);
  const ChildRun run = runChild(file, environment);
  ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
  EXPECT_TRUE(QFile::exists(own));
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
