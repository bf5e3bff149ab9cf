// The app installed as a desktop app: this build's `cmake --install` into a temporary DESTDIR,
// the tree checked with the desktop's own validators, and the installed program started.

#include "core/app/config/app_build.h"
#include "tests/support/elf_dynamic.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Finished {
  int exitCode = -1;
  QString output;  // standard output and error together
};

Finished runTool(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                 const QString& workingDirectory = {}) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.start(program, arguments);
  if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
    return {-1, program + QStringLiteral(" did not finish: ") + process.errorString()};
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Whether every place the program spells word is no text of ours: lintian's spelling check reads
// the whole file, and its symbol hash table or compressed data spells some word now and then. A
// text of ours is a string that ends in a NUL, or a long run of text (a file kept as it is).
bool spelledOnlyByChance(const QString& program, const QString& word) {
  QFile file(program);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  const Finished sections = runTool("readelf", {"-SW", program});
  static const QRegularExpression hashSection(
      QStringLiteral(R"(\.gnu\.hash\s+\S+\s+[0-9a-f]+\s+([0-9a-f]+)\s+([0-9a-f]+))"));
  const QRegularExpressionMatch found = hashSection.match(sections.output);
  if (!found.hasMatch()) return false;
  const qsizetype start = found.captured(1).toLongLong(nullptr, 16);
  const qsizetype end = start + found.captured(2).toLongLong(nullptr, 16);
  const auto text = [&](qsizetype at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    return (byte >= 0x20 && byte < 0x7f) || byte == '\t' || byte == '\n';
  };
  constexpr qsizetype kLongText = 64;
  const QByteArray spelled = word.toLatin1();
  bool inside = false;
  for (qsizetype at = bytes.indexOf(spelled); at >= 0; at = bytes.indexOf(spelled, at + 1)) {
    inside = true;
    if (at >= start && at < end) continue;
    qsizetype from = at, to = at + spelled.size();
    while (from > 0 && text(from - 1)) --from;
    while (to < bytes.size() && text(to)) ++to;
    if (to - from >= kLongText || to == bytes.size() || bytes[to] == 0) return false;
  }
  return inside;
}

QString readText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One installation for all the tests below, stripped as the package installs it (debug line
// tables name the folders a file was compiled in): installing copies the whole program.
class InstalledTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    destination = new QTemporaryDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), destination->path());
    // As a user whose files everyone may write installs: the installed folders must not follow.
    const mode_t umaskBefore = ::umask(0);
    installed = new Finished(
        runTool(qEnvironmentVariable("LYRETTE_CMAKE"),
                {QStringLiteral("--install"), qEnvironmentVariable("LYRETTE_BUILD_DIR"),
                 QStringLiteral("--prefix"), QStringLiteral("/usr"), QStringLiteral("--strip")},
                environment));
    ::umask(umaskBefore);
  }
  static void TearDownTestSuite() {
    delete installed;
    delete destination;
  }
  void SetUp() override {
    ASSERT_TRUE(destination->isValid());
    ASSERT_EQ(installed->exitCode, 0) << installed->output.toStdString();
  }

  static QString path(const QString& inPrefix) { return destination->path() + "/usr/" + inPrefix; }

  static inline QTemporaryDir* destination = nullptr;
  static inline Finished* installed = nullptr;
};

TEST_F(InstalledTreeTest, TheDesktopEntryValidatesAndHandlesTheSchemeInEveryLanguage) {
  const QString entry = path("share/applications/app.lyrette.desktop");
  ASSERT_TRUE(QFile::exists(entry));
  const Finished validated = runTool("desktop-file-validate", {entry});
  // It prints nothing at all for an entry without errors, warnings or hints.
  EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
  EXPECT_EQ(validated.output, QString()) << validated.output.toStdString();

  const QString text = readText(entry);
  const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  for (const char* line :
       {"Name=Lyrette", "MimeType=x-scheme-handler/lyrette;", "Icon=app.lyrette", "Exec=lyrette %u",
        "Comment=Music mail for friends", "Comment[de]=Musikpost für Freunde",
        "Comment[sr@latin]=Muzička pošta za prijatelje"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
  }
  // Every other language of the catalogue has its comment.
  const QStringList catalogues =
      QDir(qEnvironmentVariable("LYRETTE_CATALOG_DIR")).entryList({"app_*.arb"}, QDir::Files);
  ASSERT_EQ(catalogues.size(), 19);
  const auto comments = lines.filter(QRegularExpression(R"(^Comment\[[^\]]+\]=.+)"));
  EXPECT_EQ(comments.size(), catalogues.size() - 1) << text.toStdString();
}

TEST_F(InstalledTreeTest, TheAppStreamMetadataValidatesOffline) {
  const QString metainfo = path("share/metainfo/app.lyrette.lyrette.metainfo.xml");
  ASSERT_TRUE(QFile::exists(metainfo));
  // As shipped, with the installed tree around it (the entry it launches, its icon): not even a
  // pedantic finding.
  const Finished validated = runTool("appstreamcli", {"validate-tree", "--no-net", "--pedantic",
                                                      "--explain", destination->path()});
  EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
  EXPECT_FALSE(validated.output.contains(
      QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption)))
      << validated.output.toStdString();
  // The component launches the desktop entry that handles lyrette:// links, and says so.
  const QString text = readText(metainfo);
  for (const char* part :
       {"<id>app.lyrette.lyrette</id>",
        "<launchable type=\"desktop-id\">app.lyrette.desktop</launchable>",
        "<mediatype>x-scheme-handler/lyrette</mediatype>", "<binary>lyrette</binary>",
        "<project_license>", "<summary xml:lang=\"pt_PT\">", "<screenshot type=\"default\">",
        "<release version=\""}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  }
  EXPECT_TRUE(text.contains(
      QStringLiteral("<release version=\"%1\"").arg(lyrette::appVersionText().section(' ', 0, 0))));
}

// Every folder of the installed tree, its top among them, is open to everyone whatever the
// installing user's umask; a folder that was there before the install (the temporary one, only
// its owner's) is left as it was.
TEST(InstallFoldersTest, EveryInstalledFolderIsReadableByEveryoneWhateverTheUmask) {
  const struct {
    mode_t umask;
    bool destdir;  // into a DESTDIR with the prefix /usr, or straight into a prefix
  } cases[] = {{0, true}, {077, true}, {0, false}, {077, false}};
  for (const auto& c : cases) {
    const std::string label = QStringLiteral("umask %1%2")
                                  .arg(c.umask, 3, 8, QLatin1Char('0'))
                                  .arg(c.destdir ? " into a DESTDIR" : "")
                                  .toStdString();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    QString top = root.path() + QStringLiteral("/opt/lyrette");
    if (c.destdir) {
      environment.insert(QStringLiteral("DESTDIR"), root.path());
      top = root.path() + QStringLiteral("/usr");
    } else {
      ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/opt")));
    }
    const mode_t umaskBefore = ::umask(c.umask);
    const Finished installed =
        runTool(qEnvironmentVariable("LYRETTE_CMAKE"),
                {QStringLiteral("--install"), qEnvironmentVariable("LYRETTE_BUILD_DIR"),
                 QStringLiteral("--prefix"), c.destdir ? QStringLiteral("/usr") : top},
                environment);
    ::umask(umaskBefore);
    ASSERT_EQ(installed.exitCode, 0) << label << installed.output.toStdString();

    const auto modeOf = [](const QString& folder) {
      struct stat info {};
      return ::stat(QFile::encodeName(folder).constData(), &info) == 0 ? info.st_mode & 07777
                                                                       : mode_t(-1);
    };
    EXPECT_EQ(modeOf(top), 0755u) << label;
    EXPECT_EQ(modeOf(root.path()), 0700u) << label;
    QDirIterator folders(top, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    int seen = 0;
    while (folders.hasNext()) {
      const QString folder = folders.next();
      ++seen;
      EXPECT_EQ(modeOf(folder), 0755u) << label << " " << folder.toStdString();
    }
    EXPECT_GT(seen, 10) << label;
  }
}

TEST_F(InstalledTreeTest, TheIconIsInTheHicolorThemeAtEverySize) {
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const QString png =
        path(QStringLiteral("share/icons/hicolor/%1x%1/apps/app.lyrette.png").arg(side));
    EXPECT_EQ(QImage(png).size(), QSize(side, side)) << png.toStdString();
  }
  EXPECT_TRUE(readText(path("share/icons/hicolor/scalable/apps/app.lyrette.svg"))
                  .contains(QStringLiteral("<svg")));
}

TEST_F(InstalledTreeTest, TheLicencesOfWhatIsCompiledInAndTheManualAreInstalled) {
  const QString copyright = readText(path("share/doc/lyrette/copyright"));
  for (const char* part : {"License: OFL-1.1", "SIL OPEN FONT LICENSE Version 1.1",
                           "License: Apache-2.0", "License: MIT"}) {
    EXPECT_TRUE(copyright.contains(QString::fromUtf8(part))) << part;
  }
  // Compressed as gzip: its magic bytes.
  for (const char* file :
       {"share/man/man1/lyrette.1.gz", "share/doc/lyrette/changelog.Debian.gz"}) {
    EXPECT_TRUE(readText(path(QString::fromUtf8(file))).startsWith(QStringLiteral("\x1f"))) << file;
  }
}

TEST_F(InstalledTreeTest, TheProgramNamesNoBuildOrSourceFolder) {
  const QString program = path("bin/lyrette");
  const auto dynamic = lyrette::testing::readElfDynamic(program);
  ASSERT_TRUE(dynamic.read);
  EXPECT_FALSE(dynamic.needed.isEmpty());
  // No RUNPATH at all: it ships no library of its own to be found beside it.
  EXPECT_EQ(dynamic.runPaths, QStringList()) << dynamic.runPaths.join(':').toStdString();
  const QString folders[] = {qEnvironmentVariable("LYRETTE_BUILD_DIR"),
                             qEnvironmentVariable("LYRETTE_SOURCE_DIR")};
  // Stripped as the package strips it, nothing in it points into the build or source folder (no
  // resource, plug-in or QML path read from them at run time).
  QFile file(program);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  for (const QString& folder : folders) {
    const QByteArray name = folder.toUtf8();
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
      const qsizetype end = bytes.indexOf('\0', at);
      const QByteArray text = bytes.mid(at, end < 0 ? -1 : end - at);
#if defined(__SANITIZE_ADDRESS__)
      // The sanitizers name the source file (and line) of what they report on; nothing is read
      // from there at run time.
      static const QRegularExpression sourceFile(
          QStringLiteral("\\A[^:]+\\.(c|cc|cpp|h|hpp|moc)(:[0-9]+){0,2}\\z"));
      if (sourceFile.match(QString::fromUtf8(text)).hasMatch()) continue;
#endif
      ADD_FAILURE() << text.toStdString();
    }
  }
}

TEST_F(InstalledTreeTest, TheInstalledProgramStartsAndTellsItsVersion) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
  const Finished started =
      runTool(path("bin/lyrette"), {QStringLiteral("--version")}, environment, destination->path());
  EXPECT_EQ(started.exitCode, 0) << started.output.toStdString();
  EXPECT_EQ(started.output, "Lyrette " + lyrette::appVersionText() + "\n");
}

TEST_F(InstalledTreeTest, TheInstalledProgramAnswersHelpAndUnknownOptionsWithoutADisplay) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_LIBRARY_PATH"})
    environment.remove(QString::fromLatin1(name));
  const Finished help =
      runTool(path("bin/lyrette"), {QStringLiteral("--help")}, environment, destination->path());
  EXPECT_EQ(help.exitCode, 0) << help.output.toStdString();
  EXPECT_TRUE(help.output.startsWith("Usage: lyrette")) << help.output.toStdString();
  EXPECT_TRUE(help.output.contains("\"app.environment\": \"mock\"")) << help.output.toStdString();

  const Finished unknown = runTool(path("bin/lyrette"), {QStringLiteral("--frobnicate")},
                                   environment, destination->path());
  EXPECT_EQ(unknown.exitCode, 2) << unknown.output.toStdString();
  EXPECT_TRUE(unknown.output.contains("unknown option --frobnicate"))
      << unknown.output.toStdString();
}

// The two recipes for trying an installed copy on the mock, --help's and the README's, as a
// shell runs them over a stand-in for the program: it finds its preferences choosing the mock,
// and its settings, data and cache in one throw-away folder, which is gone once it ends. Neither
// the temporary folder nor the home folder keeps anything.
TEST_F(InstalledTreeTest, TheRecipesForTryingItLeaveNothingBehind) {
  QProcessEnvironment bare;
  bare.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  const Finished help =
      runTool(path("bin/lyrette"), {QStringLiteral("--help")}, bare, destination->path());
  // --help's: the indented lines after its paragraph on the mock.
  QStringList helpLines;
  const QString fromHelp = help.output.mid(help.output.indexOf(QStringLiteral("Trying it")));
  for (const QString& line : fromHelp.split('\n')) {
    if (line.startsWith(QStringLiteral("  "))) helpLines << line.mid(2);
  }
  // The README's: the shell block after its words on the mock.
  const QString readme = readText(qEnvironmentVariable("LYRETTE_SOURCE_DIR") + "/README.md");
  const qsizetype block = readme.indexOf(QStringLiteral("```sh\n"),
                                         readme.indexOf(QStringLiteral("try it on the mock")));
  ASSERT_GT(block, 0);
  const qsizetype from = block + 6;
  const struct {
    const char* name;
    QString recipe;
  } recipes[] = {
      {"--help", helpLines.join('\n')},
      {"README", readme.mid(from, readme.indexOf(QStringLiteral("```"), from) - from)},
  };
  for (const auto& r : recipes) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.recipe.contains(QStringLiteral("lyrette"))) << r.recipe.toStdString();
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    for (const char* folder : {"home", "tmp", "bin"}) QDir(sandbox.path()).mkdir(folder);
    const QString record = sandbox.filePath(QStringLiteral("record"));
    QFile standIn(sandbox.filePath(QStringLiteral("bin/lyrette")));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    // Writes where the program writes, and tells what it found.
    standIn.write(R"(#!/bin/sh
for folder in "${XDG_CONFIG_HOME:-$HOME/.config}" "${XDG_DATA_HOME:-$HOME/.local/share}" \
              "${XDG_CACHE_HOME:-$HOME/.cache}"; do
  mkdir -p "$folder/lyrette" && echo written > "$folder/lyrette/written"
done
{ printf '%s\n' "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  cat "$XDG_CONFIG_HOME/lyrette/preferences.json"; } > "$RECORD"
)");
    standIn.close();
    standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"),
                       sandbox.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), sandbox.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), sandbox.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("RECORD"), record);
    const Finished ran = runTool(QStringLiteral("bash"), {QStringLiteral("-c"), r.recipe},
                                 environment, sandbox.path());
    EXPECT_EQ(ran.exitCode, 0) << ran.output.toStdString();

    const QStringList found = readText(record).split('\n');
    ASSERT_GE(found.size(), 4) << r.recipe.toStdString();
    const QString profile = found[0].section('/', 0, -2);
    EXPECT_TRUE(profile.startsWith(sandbox.filePath(QStringLiteral("tmp/"))))
        << profile.toStdString();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(found[i].section('/', 0, -2), profile) << found[i].toStdString();
    }
    EXPECT_TRUE(found.mid(3).join('\n').contains(QStringLiteral("\"app.environment\": \"mock\"")));
    for (const char* folder : {"home", "tmp"}) {
      EXPECT_EQ(QDir(sandbox.filePath(QString::fromLatin1(folder)))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList())
          << folder;
    }
  }
}

// The package this build makes (`make package`), checked by Debian's own checker: not even a
// warning beyond what the package's own override file explains, and of its information tags
// only one.
TEST(DebianPackageTest, LintianFindsNothingToWarnAbout) {
  QTemporaryDir output;
  ASSERT_TRUE(output.isValid());
  // Made by a user whose files only they may read: the package's folders do not follow.
  const mode_t umaskBefore = ::umask(077);
  const Finished made =
      runTool(qEnvironmentVariable("LYRETTE_CPACK"),
              {"--config", qEnvironmentVariable("LYRETTE_BUILD_DIR") + "/CPackConfig.cmake", "-B",
               output.path()});
  ::umask(umaskBefore);
  ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
  const QStringList packages = QDir(output.path()).entryList({"lyrette_*.deb"}, QDir::Files);
  ASSERT_EQ(packages.size(), 1) << made.output.toStdString();
  const QString package = output.filePath(packages.front());

  const Finished checked = runTool("lintian", {"--fail-on", "warning", "--display-info", package});
  EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
  // CPack's strip keeps the compiler's note (.comment), which names only the compiler.
  static const QRegularExpression accepted(
      QStringLiteral(R"(^I: lyrette: binary-has-unneeded-section \.comment \[usr/bin/lyrette\]$)"));
  // A misspelling that only the symbol hash table or compressed data spells is no text of ours.
  static const QRegularExpression hashSpelling(
      QStringLiteral(R"(^I: lyrette: spelling-error-in-binary (\S+) \S+ \[usr/bin/lyrette\]$)"));
  QTemporaryDir unpacked;
  ASSERT_TRUE(unpacked.isValid());
  const QString program = unpacked.filePath("usr/bin/lyrette");
  QStringList findings;
  for (const QString& line : checked.output.split('\n')) {
    if (!line.contains(QRegularExpression("^[EWI]: ")) || accepted.match(line).hasMatch()) continue;
    if (const QRegularExpressionMatch spelling = hashSpelling.match(line); spelling.hasMatch()) {
      if (!QFile::exists(program)) runTool("dpkg-deb", {"-x", package, unpacked.path()});
      if (spelledOnlyByChance(program, spelling.captured(1))) continue;
    }
    findings << line;
  }
  EXPECT_EQ(findings, QStringList()) << checked.output.toStdString();
  // What cpack says it added, beside dpkg-shlibdeps's own.
  EXPECT_TRUE(made.output.contains(QStringLiteral("Run-time packages no linker sees: ")))
      << made.output.toStdString();

  // Its dependencies name the linked libraries' packages, the QML modules' and those of the
  // libraries opened at their first use.
  const Finished control = runTool("dpkg-deb", {"--field", package, "Depends"});
  for (const char* dependency :
       {"libqt6quick6", "libsqlite3-0", "qml6-module-qtquick,", "qml6-module-qtquick-dialogs",
        "libqrencode4", "libjpeg62-turbo", "libdw1"}) {
    EXPECT_TRUE(control.output.contains(QString::fromUtf8(dependency)))
        << dependency << " in " << control.output.toStdString();
  }
}

}  // namespace
