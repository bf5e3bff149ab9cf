// Registering the lyrette:// scheme: the desktop entry's text, and the runs of the desktop
// tools, here fake scripts first on PATH that record their arguments.

#include "core/app/links/desktop_scheme.h"
#include "core/app/app_image.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

TEST(DesktopSchemeTextTest, ExecQuoting) {
  const QList<std::pair<QString, QString>> cases{
      {"/opt/Lyrette.AppImage", R"("/opt/Lyrette.AppImage")"},
      {"/opt/a b/L.AppImage", R"("/opt/a b/L.AppImage")"},
      {"/opt/$HOME/L", R"("/opt/\\$HOME/L")"},
      {"/opt/\"q\"/L", R"("/opt/\\"q\\"/L")"},
      {"/opt/`id`/L", R"("/opt/\\`id\\`/L")"},
      {"/opt/back\\slash", R"("/opt/back\\\\slash")"},
      {"/opt/100%/L", R"("/opt/100%%/L")"},
  };
  for (const auto& [path, quoted] : cases) {
    EXPECT_EQ(DesktopScheme::desktopExecQuote(path), quoted) << path.toStdString();
  }
}

TEST(DesktopSchemeTextTest, TheEntryHasSevenLinesEachEnded) {
  EXPECT_EQ(DesktopScheme::linuxEntry("/opt/Lyrette.AppImage"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Lyrette\n"
            "Exec=\"/opt/Lyrette.AppImage\" %u\n"
            "MimeType=x-scheme-handler/lyrette;\n"
            "NoDisplay=true\n"
            "Terminal=false\n");
}

TEST(AppImageTest, OnlyTheImageWhoseMountHoldsThisProgramIsOurs) {
  QTemporaryDir elsewhere;
  const QString here = QCoreApplication::applicationDirPath();
  struct Case {
    const char* name;
    QString image, mount;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"our mount", "/opt/L.AppImage", here, "/opt/L.AppImage"},
      {"our mount's parent", "/opt/L.AppImage", here + "/..", "/opt/L.AppImage"},
      {"inherited from another image", "/opt/L.AppImage", elsewhere.path(), std::nullopt},
      {"no mount", "/opt/L.AppImage", "", std::nullopt},
      {"no image", "", here, std::nullopt},
      {"a mount that is not there", "/opt/L.AppImage", here + "/missing", std::nullopt},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment;
    if (!c.image.isEmpty()) environment.insert("APPIMAGE", c.image);
    if (!c.mount.isEmpty()) environment.insert("APPDIR", c.mount);
    EXPECT_EQ(runningAppImage(environment), c.expected) << c.name;
  }
  // A folder whose name only begins like the mount's is not inside it.
  QDir(elsewhere.path()).mkpath("a");
  QDir(elsewhere.path()).mkpath("ab");
  QFile program(elsewhere.filePath("ab/lyrette"));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  QProcessEnvironment environment;
  environment.insert("APPIMAGE", "/opt/L.AppImage");
  environment.insert("APPDIR", elsewhere.filePath("a"));
  EXPECT_EQ(runningAppImage(environment, program.fileName()), std::nullopt);
  environment.insert("APPDIR", elsewhere.path());
  EXPECT_EQ(runningAppImage(environment, program.fileName()), "/opt/L.AppImage");
}

TEST(DesktopSchemeTextTest, ApplicationsFolder) {
  auto environment = [](const QList<std::pair<QString, QString>>& values) {
    QProcessEnvironment result;
    for (const auto& [name, value] : values) result.insert(name, value);
    return result;
  };
  EXPECT_EQ(
      DesktopScheme::linuxApplicationsDir(environment({{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}})),
      "/d/applications");
  EXPECT_EQ(
      DesktopScheme::linuxApplicationsDir(environment({{"XDG_DATA_HOME", ""}, {"HOME", "/h"}})),
      "/h/.local/share/applications");
  EXPECT_EQ(DesktopScheme::linuxApplicationsDir(environment({{"HOME", "/h"}})),
            "/h/.local/share/applications");
  // A relative data home is invalid: the default stands.
  EXPECT_EQ(
      DesktopScheme::linuxApplicationsDir(environment({{"XDG_DATA_HOME", "d"}, {"HOME", "/h"}})),
      "/h/.local/share/applications");
  EXPECT_EQ(DesktopScheme::linuxApplicationsDir(environment({{"HOME", ""}})), std::nullopt);
}

// A temp data home and fake tools. Each tool appends "<name> <args>" to calls.log; xdg-mime
// answers the query with the file "default" and the exit code in "query-exit", and "default"
// fails with the code in "default-exit".
class DesktopSchemeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("bin");
    savedPath = qgetenv("PATH");
    savedData = qgetenv("XDG_DATA_HOME");
    savedDataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    // A package's entry on this machine must not decide these runs.
    qputenv("XDG_DATA_DIRS", (dir.path() + "/system:" + dir.path() + "/local").toUtf8());
    qputenv("APPIMAGE", "/opt/Lyrette.AppImage");
    // This test program plays the one inside the image.
    qputenv("APPDIR", QCoreApplication::applicationDirPath().toUtf8());
    qputenv("PATH", (dir.path() + "/bin").toUtf8());
    qputenv("FAKE_TOOLS", dir.path().toUtf8());
    tool("xdg-mime", R"(
case "$1" in
query)
  code=0; [ -f "$FAKE_TOOLS/query-exit" ] && read -r code < "$FAKE_TOOLS/query-exit"
  [ -f "$FAKE_TOOLS/default" ] && { read -r answer < "$FAKE_TOOLS/default"; echo "  $answer  "; }
  exit "$code" ;;
default)
  code=0; [ -f "$FAKE_TOOLS/default-exit" ] && read -r code < "$FAKE_TOOLS/default-exit"
  [ "$code" = 0 ] && echo "$2" > "$FAKE_TOOLS/default"
  [ "$code" = 0 ] || echo "no mimeapps.list for you" >&2
  exit "$code" ;;
esac)");
    tool("update-desktop-database", "exit 7");
  }
  void TearDown() override {
    qputenv("PATH", savedPath);
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_DATA_DIRS", savedDataDirs);
    qunsetenv("APPIMAGE");
    qunsetenv("APPDIR");
    qunsetenv("FAKE_TOOLS");
  }

  void tool(const QString& name, const QByteArray& body) {
    QFile script(dir.path() + "/bin/" + name);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"" + name.toUtf8() + " $*\" >> \"$FAKE_TOOLS/calls.log\"\n" +
                 body + "\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  void put(const QString& name, const QByteArray& text) {
    QFile file(dir.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QStringList calls() {
    QFile file(dir.path() + "/calls.log");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  QString entryFile() const { return dir.path() + "/data/applications/app.lyrette.desktop"; }
  QString entryText() {
    QFile file(entryFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  void writeCurrentEntry() {
    QDir().mkpath(dir.path() + "/data/applications");
    QFile file(entryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(DesktopScheme::linuxEntry("/opt/Lyrette.AppImage").toUtf8());
  }
  QStringList schemeLines() { return log.matching("Scheme:"); }

  QTemporaryDir dir;
  QByteArray savedPath, savedData, savedDataDirs;
  LogCapture log;
  const QString apps = dir.path() + "/data/applications";
  const QString query = "xdg-mime query default x-scheme-handler/lyrette";
  const QString makeDefault = "xdg-mime default app.lyrette.desktop x-scheme-handler/lyrette";
};

TEST_F(DesktopSchemeRunTest, AFirstRegistrationWritesTheEntryAndMakesItTheDefault) {
  run(DesktopScheme().register_());
  EXPECT_EQ(entryText(), DesktopScheme::linuxEntry("/opt/Lyrette.AppImage"));
  EXPECT_EQ(calls(), (QStringList{query, "update-desktop-database " + apps, makeDefault}));
  EXPECT_EQ(schemeLines(), QStringList{"info Scheme: lyrette:// -> /opt/Lyrette.AppImage"});
}

TEST_F(DesktopSchemeRunTest, TheEntryAndItsFoldersHaveTheirOwnModesWhateverTheUmask) {
  const mode_t saved = umask(0);
  run(DesktopScheme().register_());
  umask(saved);
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const auto folder = owner | QFileDevice::ExeOwner;
  const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
  const auto mode = [&](const QString& path) { return QFileInfo(path).permissions() & ~user; };
  EXPECT_EQ(mode(entryFile()), owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  EXPECT_EQ(mode(dir.path() + "/data/applications"), folder);
  EXPECT_EQ(mode(dir.path() + "/data"), folder);
}

TEST_F(DesktopSchemeRunTest, AnImageThisProgramDoesNotRunFromRegistersNothing) {
  // Started by a program that runs as an AppImage: both variables are inherited.
  QTemporaryDir otherMount;
  qputenv("APPDIR", otherMount.path().toUtf8());
  run(DesktopScheme().register_());
  EXPECT_EQ(schemeLines(),
            QStringList{"info Scheme: not an AppImage, lyrette:// stays unregistered"});
  EXPECT_EQ(calls(), QStringList{});
  EXPECT_FALSE(QFile::exists(entryFile()));
}

TEST_F(DesktopSchemeRunTest, AnInstalledEntryForTheSchemeIsLeftToHandleIt) {
  // Each case: what the system folders hold; whether the image registers itself.
  struct Case {
    const char* name;
    QList<std::pair<QString, QByteArray>> entries;  // folder under dir, MimeType line
    bool registers;
  };
  const QByteArray handles = "MimeType=text/plain;x-scheme-handler/lyrette;\n";
  const Case cases[] = {
      {"installed in the first folder", {{"system", handles}}, false},
      {"installed in a later folder", {{"local", handles}}, false},
      {"an installed entry without the scheme", {{"system", "MimeType=text/plain;\n"}}, true},
      {"a type that only begins like it",
       {{"system", "MimeType=x-scheme-handler/lyrettes;\n"}},
       true},
      // The first folder's entry hides the later one's, as on the desktop.
      {"hidden by an earlier entry without it",
       {{"system", "MimeType=text/plain;\n"}, {"local", handles}},
       true},
      {"nothing installed", {}, true},
  };
  for (const Case& c : cases) {
    QDir(dir.path() + "/system").removeRecursively();
    QDir(dir.path() + "/local").removeRecursively();
    QFile::remove(entryFile());
    QFile::remove(dir.path() + "/calls.log");
    for (const auto& [folder, mimeLine] : c.entries) {
      QDir().mkpath(dir.path() + "/" + folder + "/applications");
      put(folder + "/applications/app.lyrette.desktop",
          "[Desktop Entry]\nType=Application\nName=Lyrette\nExec=lyrette %u\n" + mimeLine);
    }
    LogCapture caseLog;
    run(DesktopScheme().register_());
    EXPECT_EQ(QFile::exists(entryFile()), c.registers) << c.name;
    if (c.registers) {
      EXPECT_EQ(calls(), (QStringList{query, "update-desktop-database " + apps, makeDefault}))
          << c.name;
    } else {
      EXPECT_EQ(calls(), QStringList{}) << c.name;
      EXPECT_EQ(caseLog.matching("Scheme:"),
                QStringList{"info Scheme: lyrette:// stays with the installed " + dir.path() + "/" +
                            c.entries.front().first + "/applications/app.lyrette.desktop"})
          << c.name;
    }
  }
}

TEST_F(DesktopSchemeRunTest, AnUpToDateDefaultEntryOnlyAsks) {
  writeCurrentEntry();
  put("default", "app.lyrette.desktop\n");
  run(DesktopScheme().register_());
  EXPECT_EQ(calls(), QStringList{query});
  EXPECT_EQ(schemeLines(), QStringList{});
}

TEST_F(DesktopSchemeRunTest, AnUpToDateEntryThatIsNotTheDefaultIsRewrittenAndMadeIt) {
  for (const auto& [handler, queryExit] :
       QList<std::pair<QByteArray, QByteArray>>{{"vlc.desktop", "0"}, {"", "4"}}) {
    writeCurrentEntry();
    QFile::remove(dir.path() + "/calls.log");
    put("default", handler);
    put("query-exit", queryExit);
    run(DesktopScheme().register_());
    EXPECT_EQ(calls(), (QStringList{query, "update-desktop-database " + apps, makeDefault}))
        << handler.toStdString();
  }
}

TEST_F(DesktopSchemeRunTest, AFailingDefaultCommandIsOneWarning) {
  put("default-exit", "3");
  run(DesktopScheme().register_());
  EXPECT_EQ(schemeLines(),
            QStringList{"warning Scheme: registration failed (xdg-mime default exited with 3: "
                        "no mimeapps.list for you)"});
}

TEST_F(DesktopSchemeRunTest, WithoutXdgMimeTheEntryIsStillWritten) {
  QFile::remove(dir.path() + "/bin/xdg-mime");
  run(DesktopScheme().register_());
  EXPECT_EQ(entryText(), DesktopScheme::linuxEntry("/opt/Lyrette.AppImage"));
  EXPECT_EQ(calls(), QStringList{"update-desktop-database " + apps});
  EXPECT_EQ(schemeLines(),
            QStringList{"warning Scheme: xdg-mime not found, app.lyrette.desktop is in place but "
                        "not the default for x-scheme-handler/lyrette"});
}

TEST_F(DesktopSchemeRunTest, WithoutUpdateDesktopDatabaseNothingIsMissed) {
  QFile::remove(dir.path() + "/bin/update-desktop-database");
  run(DesktopScheme().register_());
  EXPECT_EQ(calls(), (QStringList{query, makeDefault}));
  EXPECT_EQ(schemeLines(), QStringList{"info Scheme: lyrette:// -> /opt/Lyrette.AppImage"});
}

TEST_F(DesktopSchemeRunTest, NotAnAppImageOrAnUnsafePathLeavesEverythingAlone) {
  const QList<std::pair<QByteArray, QString>> cases{
      {"", "info Scheme: not an AppImage, lyrette:// stays unregistered"},
      {"Lyrette.AppImage",
       "warning Scheme: the AppImage path is not absolute or holds control "
       "characters, lyrette:// stays unregistered"},
      {"/opt/L\nExec=/tmp/evil %u\n",
       "warning Scheme: the AppImage path is not absolute or "
       "holds control characters, lyrette:// stays unregistered"},
  };
  for (const auto& [image, line] : cases) {
    LogCapture caseLog;
    qputenv("APPIMAGE", image);
    run(DesktopScheme().register_());
    EXPECT_EQ(caseLog.matching("Scheme:"), QStringList{line}) << image.toStdString();
  }
  EXPECT_EQ(calls(), QStringList{});
  EXPECT_FALSE(QFile::exists(entryFile()));
}

}  // namespace
