#include "core/app/asset_licenses.h"
#include "features/profile/widgets/oss_licenses.h"
#include "tests/support/elf_dynamic.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace lyrette;

namespace {

// Every library the built program links is named by a licence read from the installed files,
// so a new library without its licence fails here. The C and C++ runtimes come with the system.
TEST(OssLicensesTest, EveryLinkedLibraryHasItsLicence) {
  const QString app = qEnvironmentVariable("LYRETTE_APP_PATH");
  const QStringList needed = lyrette::testing::readElfDynamic(app).needed;
  ASSERT_FALSE(needed.isEmpty()) << "no needed libraries read from " << app.toStdString();

  LicenseRegistry::reset();
  registerAssetLicenses();
  QHash<QString, QString> textOf;
  for (const LicenseEntry& entry : LicenseRegistry::entries())
    for (const QString& package : entry.packages) textOf[package] += entry.text;
  LicenseRegistry::reset();

  const QList<LinkedLibrary> libraries = linkedLibraries();
  ASSERT_FALSE(libraries.isEmpty());
  for (const LinkedLibrary& library : libraries)
    EXPECT_GT(textOf.value(library.name).size(), 100) << library.name.toStdString();

  const QStringList system{"libc", "libm", "libstdc++", "libgcc_s", "libpthread", "libdl", "librt"};
  QStringList unlicensed;
  for (const QString& soname : needed) {
    const QString file = soname.left(soname.indexOf(QLatin1String(".so")));
    if (system.contains(file) || file.startsWith(QLatin1String("ld-linux"))) continue;
    const bool covered = std::any_of(libraries.begin(), libraries.end(), [&](const auto& library) {
      return library.files.contains(file) && !textOf.value(library.name).isEmpty();
    });
    if (!covered) unlicensed << soname;
  }
  EXPECT_TRUE(unlicensed.isEmpty()) << "linked without a licence: "
                                    << unlicensed.join(", ").toStdString();
}

TEST(OssLicensesTest, GroupsByPackageInAsciiCaseInsensitiveOrder) {
  const LicenseEntry shared{{"b", "A"}, "shared"};
  const LicenseEntry a{{"a"}, "small a"};
  const LicenseEntry b{{"b"}, "b only"};
  const QList<OssLicenseGroup> groups = OssLicenses::group({shared, a, b});
  QStringList names;
  for (const OssLicenseGroup& group : groups) names << group.package;
  // b, A and a are listed A, a, b; an entry naming two packages counts under both.
  EXPECT_EQ(names, (QStringList{"A", "a", "b"}));
  EXPECT_EQ(groups[0].entries, QList<LicenseEntry>{shared});
  EXPECT_EQ(groups[2].entries, (QList<LicenseEntry>{shared, b}));

  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"Qt", "qtbase", true},     {"qtbase", "Qt", false}, {"abc", "ABD", true},
      {"ICU", "icu", true},       {"icu", "ICU", false},   {"x", "x", false},
      {"zlib", "[json]", false},  // '[' comes before every lowered letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(OssLicenses::nameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(OssLicensesTest, ParagraphsKeepTheirIndentAndCentring) {
  const QList<LicenseParagraph> paragraphs = OssLicenses::paragraphsOf(
      "                SIL OPEN FONT LICENSE\n\nPermission is granted\nto use it.\n\n"
      "        indented twice\n\n");
  ASSERT_EQ(paragraphs.size(), 3);
  EXPECT_EQ(paragraphs[0], (LicenseParagraph{"SIL OPEN FONT LICENSE", -1}));
  EXPECT_EQ(paragraphs[1], (LicenseParagraph{"Permission is granted to use it.", 0}));
  EXPECT_EQ(paragraphs[2], (LicenseParagraph{"indented twice", 2}));
  EXPECT_TRUE(OssLicenses::paragraphsOf("\n\n").isEmpty());
}

}  // namespace
