#include "features/profile/screen/oss_licenses.h"
#include "core/app/asset_licenses.h"
#include "tests/support/elf_dynamic.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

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
  EXPECT_TRUE(unlicensed.isEmpty())
      << "linked without a licence: " << unlicensed.join(", ").toStdString();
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
      {"Qt", "qtbase", true},    {"qtbase", "Qt", false}, {"abc", "ABD", true},
      {"ICU", "icu", true},      {"icu", "ICU", false},   {"x", "x", false},
      {"zlib", "[json]", false},  // '[' comes before every lowered letter
  };
  for (const Case& c : cases)
    EXPECT_EQ(OssLicenses::nameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

// The list is read as its model is made, so the page's first frame already shows it (or the
// error), never a loading state first.
TEST(OssLicensesTest, TheListIsReadAsItsModelIsMade) {
  LicenseRegistry::reset();
  LicenseRegistry::addCollector([] {
    return QList<LicenseEntry>{{{"zlib"}, "zlib text"}, {{"ICU", "zlib"}, "shared text"}};
  });
  {
    const LicensesModel model;
    EXPECT_EQ(model.phase(), QStringLiteral("ready"));
    QStringList names;
    QList<int> counts;
    for (const QVariant& group : model.groups()) {
      names << group.toMap().value("name").toString();
      counts << group.toMap().value("count").toInt();
    }
    EXPECT_EQ(names, (QStringList{"ICU", "zlib"}));
    EXPECT_EQ(counts, (QList<int>{1, 2}));
  }
  LicenseRegistry::reset();
  LicenseRegistry::addCollector(
      []() -> QList<LicenseEntry> { throw std::runtime_error("unreadable"); });
  {
    const LicensesModel model;
    EXPECT_EQ(model.phase(), QStringLiteral("failed"));
    EXPECT_TRUE(model.groups().isEmpty());
  }
  LicenseRegistry::reset();
}

TEST(OssLicensesTest, ParagraphsKeepTheirIndentCentringAndLineStructure) {
  const QString prose =
      "Permission is hereby granted, free of charge, to any person obtaining\n"
      "a copy of this software, to deal in the Software without restriction.";
  struct Case {
    const char* name;
    QString text;
    QList<LicenseParagraph> paragraphs;
  };
  const Case cases[] = {
      {"a title set far in is centred",
       "                SIL OPEN FONT LICENSE\n\n",
       {{"SIL OPEN FONT LICENSE", -1}}},
      {"wrapped prose is joined to wrap to the page",
       prose,
       {{"Permission is hereby granted, free of charge, to any person obtaining a copy of this "
         "software, to deal in the Software without restriction.",
         0}}},
      {"leading spaces give the level", "        indented twice", {{"indented twice", 2}}},
      // The copyright format: fields and their continuation lines keep their lines.
      {"fields keep their lines",
       "Files: *\nCopyright: 2015 The Qt Company Ltd. and other contributors to it\n"
       "           2011-2014 Digia Plc and/or its subsidiary(-ies)\nLicense: LGPL-3",
       {{"Files: *\nCopyright: 2015 The Qt Company Ltd. and other contributors to it\n"
         "           2011-2014 Digia Plc and/or its subsidiary(-ies)\nLicense: LGPL-3",
         0}}},
      {"a licence body set in by one space is prose",
       "License: GPL-2\n This program is free software; you can redistribute it and/or\n"
       " modify it under the terms of the GNU General Public License.",
       {{"License: GPL-2\nThis program is free software; you can redistribute it and/or modify "
         "it under the terms of the GNU General Public License.",
         0}}},
      {"list items keep their lines",
       "- the first condition, long enough to read as a wrapped line of prose\n"
       "- the second\n1. a numbered one that also runs as long as a wrapped line\n(a) a lettered",
       {{"- the first condition, long enough to read as a wrapped line of prose\n- the second\n"
         "1. a numbered one that also runs as long as a wrapped line\n(a) a lettered",
         0}}},
      {"a rule keeps its line",
       "-----------------------------------------------------------\n"
       "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007 of the font\n"
       "-----------------------------------------------------------",
       {{"-----------------------------------------------------------\n"
         "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007 of the font\n"
         "-----------------------------------------------------------",
         0}}},
      {"a short line ends where its author broke it",
       "The Qt Company Ltd.\nSandakerveien 116\nOslo",
       {{"The Qt Company Ltd.\nSandakerveien 116\nOslo", 0}}},
      {"blank lines alone make nothing", "\n \n\t\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(OssLicenses::paragraphsOf(c.text), c.paragraphs) << c.name;

  // Blocks of a text page: a divider between entries, never above the first.
  const QVariantList blocks = OssLicenses::blocksOf({"first\n\nsecond", "        third"});
  ASSERT_EQ(blocks.size(), 4);
  EXPECT_EQ(blocks[0].toMap().value("text"), "first");
  EXPECT_EQ(blocks[1].toMap().value("text"), "second");
  EXPECT_TRUE(blocks[2].toMap().value("divider").toBool());
  EXPECT_EQ(blocks[3].toMap().value("indent"), 2);
}

}  // namespace
