// Plural forms of the shipped languages, one family at a time, through the real lookup.

#include "core/l10n/app_localizations.h"

#include <QLocale>

#include <gtest/gtest.h>

using lyrette::AppLocalizations;

namespace {

struct PluralCase {
  const char* locale;
  int count;
  const char* text;
};

class ShippedPluralTest : public ::testing::TestWithParam<PluralCase> {};

TEST_P(ShippedPluralTest, UnreadLettersTakeTheLanguagesForm) {
  const PluralCase& c = GetParam();
  const AppLocalizations& catalog =
      AppLocalizations::lookup(QLocale(QString::fromLatin1(c.locale)));
  EXPECT_EQ(catalog.mailUnreadLetters(c.count), QString::fromUtf8(c.text))
      << c.locale << " " << c.count;
}

INSTANTIATE_TEST_SUITE_P(
    PluralFamilies, ShippedPluralTest,
    ::testing::Values(
        // en: one / other, zero takes other
        PluralCase{"en", 0, "0 unread letters"}, PluralCase{"en", 1, "1 unread letter"},
        PluralCase{"en", 1234, "1234 unread letters"},
        // fr: zero takes the singular
        PluralCase{"fr", 0, "0 lettre non lue"}, PluralCase{"fr", 2, "2 lettres non lues"},
        // ru: one / few / many by the last digits
        PluralCase{"ru", 21, "21 непрочитанное письмо"},
        PluralCase{"ru", 22, "22 непрочитанных письма"},
        PluralCase{"ru", 25, "25 непрочитанных писем"},
        PluralCase{"ru", 11, "11 непрочитанных писем"},
        // pl: 22 few, 25 many, 12 many
        PluralCase{"pl", 22, "22 nieprzeczytane listy"},
        PluralCase{"pl", 25, "25 nieprzeczytanych listów"},
        PluralCase{"pl", 12, "12 nieprzeczytanych listów"},
        // cs: 2-4 few, 5+ other
        PluralCase{"cs", 3, "3 nepřečtené dopisy"}, PluralCase{"cs", 5, "5 nepřečtených dopisů"},
        // ro: 2-19 few, 20 and up take "de"
        PluralCase{"ro", 1, "1 scrisoare necitită"}, PluralCase{"ro", 5, "5 scrisori necitite"},
        PluralCase{"ro", 20, "20 de scrisori necitite"},
        // pt: its own zero; pt-PT: zero takes other
        PluralCase{"pt", 0, "Nenhuma carta não lida"}, PluralCase{"pt_PT", 0, "0 cartas não lidas"},
        PluralCase{"pt_PT", 1, "1 carta não lida"},
        // sr: one / few / other
        PluralCase{"sr", 21, "21 непрочитано писмо"}, PluralCase{"sr", 3, "3 непрочитана писма"}),
    [](const ::testing::TestParamInfo<PluralCase>& info) {
      return std::string(info.param.locale) + "_" + std::to_string(info.param.count);
    });

TEST(ShippedCatalogTest, ExplicitZeroWinsOverTheLanguagesCategory) {
  EXPECT_EQ(AppLocalizations::lookup(QLocale("en")).inviteLinkUsageUnlimited(0),
            "Nobody yet, no limit");
  EXPECT_EQ(AppLocalizations::lookup(QLocale("ru")).inviteLinkUsageUnlimited(0),
            QString::fromUtf8("Пока никого, без ограничений"));
}

TEST(ShippedCatalogTest, FixedTextsAreTheSameInEveryLanguage) {
  for (const AppLocalizations* catalog : AppLocalizations::all()) {
    EXPECT_EQ(catalog->appTitle(), "Lyrette") << catalog->localeName().toStdString();
    EXPECT_EQ(catalog->commonCountOverflow(), "99+") << catalog->localeName().toStdString();
  }
}

}  // namespace
