// The program as built is hardened as Debian hardens its packages: its relocations are bound
// at start and then read-only, its functions with local arrays check their stack, and libc's
// checked calls stand in where the compiler knew a buffer's size. Nor does it, or a test, load
// libraries from the folder it was started in.

#include "tests/support/elf_dynamic.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString readelf(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("readelf"), QStringList{QStringLiteral("-W")} + arguments +
                                            QStringList{qEnvironmentVariable("LYRETTE_APP_PATH")});
  if (!tool.waitForFinished(60'000) || tool.exitCode() != 0) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST(ProgramHardeningTest, RelocationsAreBoundAtStartAndThenReadOnly) {
  const QString segments = readelf({QStringLiteral("--program-headers")});
  ASSERT_FALSE(segments.isEmpty());
  EXPECT_TRUE(segments.contains(QStringLiteral("GNU_RELRO"))) << segments.toStdString();
  const QString dynamic = readelf({QStringLiteral("--dynamic")});
  ASSERT_FALSE(dynamic.isEmpty());
  static const QRegularExpression bindNow(QStringLiteral(R"(\(FLAGS_1\)\s+Flags:.*\bNOW\b)"));
  EXPECT_TRUE(bindNow.match(dynamic).hasMatch()) << dynamic.toStdString();
}

TEST(ProgramHardeningTest, TheStackIsProtectedAndCallsAreFortified) {
  const QString symbols = readelf({QStringLiteral("--dyn-syms")});
  ASSERT_FALSE(symbols.isEmpty());
  EXPECT_TRUE(symbols.contains(QStringLiteral(" __stack_chk_fail")));
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers check those calls themselves, so a sanitized build does not fortify them.
  static const QRegularExpression fortified(QStringLiteral(R"( __\w+_chk(@|\s|\z))"));
  const auto checked = fortified.globalMatch(symbols);
  int count = 0;
  for (auto it = checked; it.hasNext(); it.next()) ++count;
  EXPECT_GE(count, 2) << "fortified calls: " << count;
#endif
}

// An empty or relative RUNPATH entry is the working folder to the loader: a library of the
// right name there would run in the program. The build makes no library of its own to look for.
TEST(ProgramHardeningTest, NeitherTheProgramNorATestLoadsFromTheWorkingFolder) {
  for (const QString& program :
       {qEnvironmentVariable("LYRETTE_APP_PATH"), QStringLiteral("/proc/self/exe")}) {
    const auto dynamic = lyrette::testing::readElfDynamic(program);
    ASSERT_TRUE(dynamic.read) << program.toStdString();
    for (const QString& folder : dynamic.runPaths) {
      EXPECT_TRUE(folder.startsWith(QLatin1Char('/')) ||
                  folder.startsWith(QLatin1String("$ORIGIN")))
          << program.toStdString() << " searches '" << folder.toStdString() << "'";
    }
  }
}

}  // namespace
