#include "core/app/asset_licenses.h"
#include "features/profile/widgets/oss_licenses.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>

using namespace lyrette;

namespace {

// The shared libraries an ELF64 executable names as needed, read from its dynamic section.
QStringList neededLibraries(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto read = [&bytes](auto& value, quint64 offset) {
    if (offset + sizeof value > quint64(bytes.size())) return false;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return true;
  };
  Elf64_Ehdr header;
  if (!read(header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    return {};
  QStringList needed;
  for (int i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic;
    Elf64_Shdr strings;
    if (!read(dynamic, header.e_shoff + quint64(i) * header.e_shentsize) ||
        dynamic.sh_type != SHT_DYNAMIC ||
        !read(strings, header.e_shoff + quint64(dynamic.sh_link) * header.e_shentsize))
      continue;
    for (quint64 at = dynamic.sh_offset; at < dynamic.sh_offset + dynamic.sh_size;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      if (!read(entry, at) || entry.d_tag == DT_NULL) break;
      const quint64 name = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name < quint64(bytes.size()))
        needed << QString::fromLatin1(bytes.constData() + name);
    }
  }
  return needed;
}

// Every library the built program links is named by a licence read from the installed files,
// so a new library without its licence fails here. The C and C++ runtimes come with the system.
TEST(OssLicensesTest, EveryLinkedLibraryHasItsLicence) {
  const QString app = qEnvironmentVariable("LYRETTE_APP_PATH");
  const QStringList needed = neededLibraries(app);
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

  QStringList system{"libc", "libm", "libstdc++", "libgcc_s", "libpthread", "libdl", "librt"};
#ifdef __SANITIZE_ADDRESS__
  // A sanitized build (ASan with UBSan) links the compiler's sanitizer runtimes; none ships.
  system.append({"libasan", "libubsan"});
#endif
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
