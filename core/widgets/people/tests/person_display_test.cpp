#include "core/widgets/people/person_display.h"
#include "core/l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

TEST(PersonDisplay, InitialIsTheFirstGraphemeClusterUpperCased) {
  struct Case {
    QString name;
    QString initial;
  };
  const Case cases[] = {
      {QStringLiteral(" ana "), QStringLiteral("A")},
      {QString(), QStringLiteral("?")},
      {QStringLiteral(" \t\n "), QStringLiteral("?")},
      {QStringLiteral("\U0001F1EB\U0001F1F7 Paris"), QStringLiteral("\U0001F1EB\U0001F1F7")},  // 🇫🇷
      {QStringLiteral("e\u0301mile"), QStringLiteral("E\u0301")},  // e + combining acute
      {QStringLiteral("\U0001F469\u200D\U0001F3A4 band"),
       QStringLiteral("\U0001F469\u200D\U0001F3A4")},  // woman singer, one ZWJ sequence
      {QStringLiteral("\U0001D400x"), QStringLiteral("\U0001D400")},  // a surrogate pair
      {QStringLiteral("łukasz"), QStringLiteral("Ł")},
      {QStringLiteral("ян"), QStringLiteral("Я")},
      // Format characters draw nothing: the initial is the first character that does.
      {QStringLiteral("\u202Eevil"), QStringLiteral("E")},
      {QStringLiteral("\u200D\u200D zoe"), QStringLiteral("Z")},
      {QStringLiteral("\uFEFF\u2066\u200Bana"), QStringLiteral("A")},
      {QStringLiteral("\u202E\u200D "), QStringLiteral("?")},
      {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 us"),
       QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PersonDisplay::initialOf(c.name), c.initial) << c.name.toStdString();
  }
}

TEST(PersonDisplay, AnInitialKeepsAFewMarksOfAHugeCluster) {
  for (const qsizetype marks : {qsizetype(10'000), qsizetype(100'000)}) {
    const QString name = QStringLiteral("e") + QString(marks, QChar(0x0301)) + QStringLiteral("x");
    const QString initial = PersonDisplay::initialOf(name);
    EXPECT_TRUE(initial.startsWith(QStringLiteral("E\u0301"))) << marks;
    EXPECT_LE(initial.size(), 8) << marks;
  }
  // A joiner is never the last of a cut cluster.
  const QString joined =
      QStringLiteral("\U0001F469") + QStringLiteral("\u200D\U0001F3A4").repeated(20);
  EXPECT_FALSE(PersonDisplay::initialOf(joined).endsWith(QChar(0x200D)));
}

TEST(PersonDisplay, NameOfAReferenceWithoutANameIsDeletedAccount) {
  const AppLocalizations& texts = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
  CorrespondentRef person{.id = QStringLiteral("u1")};
  EXPECT_EQ(PersonDisplay::nameOf(person, texts), QStringLiteral("Deleted account"));
  person.name = QString();
  EXPECT_EQ(PersonDisplay::nameOf(person, texts), QString());
  person.name = QStringLiteral("Mira");
  EXPECT_EQ(PersonDisplay::nameOf(person, texts), QStringLiteral("Mira"));
}

}  // namespace
}  // namespace lyrette
