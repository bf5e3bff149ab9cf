#include "features/profile/widgets/oss_licenses.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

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
