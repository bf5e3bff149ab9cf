#include "core/utils/fuzzy_match.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace lyrette;

namespace {

TEST(FuzzyMatchTest, FoldLowerCasesAndReadsYoAsYe) {
  EXPECT_EQ(FuzzyMatch::fold(u"Ёлка"), u"елка");
  EXPECT_EQ(FuzzyMatch::fold(u"ÉCOLE Straße"), u"école straße");
  EXPECT_EQ(FuzzyMatch::split(u"  Roll-Rock_and.roll,x/(Y)  "),
            (QStringList{"roll", "rock", "and", "roll", "x", "y"}));
  EXPECT_TRUE(FuzzyMatch::split(u" - /() ").isEmpty());
  EXPECT_EQ(FuzzyMatch::split(u"a\u00A0b\u3000c"), (QStringList{"a", "b", "c"}));  // Unicode spaces
}

TEST(FuzzyMatchTest, Words) {
  const struct {
    const char16_t* query;
    const char16_t* text;
    bool matches;
  } cases[] = {
      {u"елка", u"Ёлка", true},
      {u"", u"anything", true},
      {u" - ", u"anything", true},  // only separators: no words
      {u"abc", u"", false},
      {u"ove", u"Love Song", true},           // substring
      {u"abd", u"abc", false},                // three units: no tolerance
      {u"abcd", u"abce", true},               // one substitution
      {u"tset", u"test", true},               // one transposition
      {u"tsetx", u"test", false},             // a transposition and an extra unit: two edits
      {u"medows", u"the meadowsweet", true},  // typo against the word's beginning
      {u"meadows", u"sweetmeadows", true},    // contained as it is
      {u"medows", u"sweetmeadows", false},    // a typo further inside is not forgiven
      {u"meadows", u"mead", false},           // prefixes 6..8 exceed the word
      {u"rock roll", u"Roll-Rock", true},     // order-free
      {u"rock rock", u"Rock", true},          // one text word serves several query words
      {u"rock jazz", u"Roll-Rock", false},
      {u"symphonee", u"Symphony No. 9", true},  // nine units: tolerance 2
      {u"smyphoney", u"Symphony", true},
      {u"smypohney", u"Symphony", false},  // three edits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzyMatch::words(c.query, c.text), c.matches)
        << QString::fromUtf16(c.query).toStdString() << " / "
        << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(FuzzyMatchTest, DistanceIsBoundedOptimalStringAlignment) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int max;
    int distance;
  } cases[] = {
      {u"test", u"test", 2, 0},
      {u"tset", u"test", 2, 1},
      {u"abcd", u"abce", 2, 1},
      {u"ca", u"abc", 3, 3},  // OSA, not full Damerau: no edit of a transposed pair
      {u"", u"abc", 5, 3},
      {u"abc", u"", 5, 3},
      {u"abcdef", u"a", 2, 3},        // lengths too far apart: max + 1 at once
      {u"kitten", u"sitting", 1, 2},  // gives up once a row exceeds the bound
      {u"kitten", u"sitting", 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzyMatch::distance(c.a, c.b, c.max), c.distance)
        << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
  }
}

TEST(FuzzyMatchTest, PersonMixesNameAndHandle) {
  EXPECT_TRUE(FuzzyMatch::person(u"@heron", u"Blue Heron", u"heron_b"));
  EXPECT_TRUE(FuzzyMatch::person(u"  blue heron_b ", u"Blue Heron", u"heron_b"));
  EXPECT_TRUE(FuzzyMatch::person(u"@", u"Blue Heron", u"heron_b"));
  EXPECT_TRUE(FuzzyMatch::person(u"", u"Blue Heron", u"heron_b"));
  EXPECT_FALSE(FuzzyMatch::person(u"@crane", u"Blue Heron", u"heron_b"));
  // A typo is forgiven at the start of a word of either; a short word must be found whole.
  EXPECT_TRUE(FuzzyMatch::person(u"heorn", u"Blue Heron", u"heron_b"));
  EXPECT_TRUE(FuzzyMatch::person(u"blie b", u"Blue Heron", u"heron_b"));
  EXPECT_FALSE(FuzzyMatch::person(u"blue x", u"Blue Heron", u"heron_b"));
  EXPECT_FALSE(FuzzyMatch::person(u"eron_c", u"Blue Heron", u"heron_b"));
  // One query, split once, over many people.
  const PersonQuery query(u" @ann ");
  EXPECT_TRUE(query.matches(u"Anna", u"a_k"));
  EXPECT_TRUE(query.matches(u"", u"joanne"));
  EXPECT_FALSE(query.matches(u"Ben", u"ben"));
}

TEST(FuzzyMatchTest, FoldOfPlainTextReadsAsTheUnicodeFold) {
  for (const char16_t* text : {u"Maya 12", u"user-7", u"", u"ABC xyz_[@]`{", u"Ёжик ЁЖ", u"Ǆemal",
                               u"İstanbul", u"ΣΊΣΥΦΟΣ", u"mAyA Ü"}) {
    const QString original = QString::fromUtf16(text);
    QString expected = original.toLower();
    expected.replace(QChar(0x0451), QChar(0x0435));
    EXPECT_EQ(FuzzyMatch::fold(original), expected) << original.toStdString();
    EXPECT_EQ(FuzzyMatch::fold(QStringView(original)), expected) << original.toStdString();
  }
}

// People to try queries on: typos, transpositions, short and long words, separators, non-ASCII.
const struct {
  const char16_t* name;
  const char16_t* handle;
} people[] = {
    {u"Maya Stone", u"maya_s"},
    {u"Mara Stone", u"mara"},
    {u"Mayra", u"m.y"},
    {u"Amy", u"amy-1"},
    {u"May", u"may"},
    {u"Symphony", u"sym"},
    {u"Smyphony", u"x"},
    {u"Mayabell", u"bell"},
    {u"Ёлка", u"elka"},
    {u"", u"maya"},
    {u"Blue Heron", u"heron_b"},
    {u"Jonas", u"jonas-9"},
    {u"Heorn", u"h"},
    {u"Ma Ya", u"ma.ya"},
    {u"Mayya", u"mayya"},
    {u"Yam", u"aym"},
    {u"Symphonies", u"symph"},
    {u"Maaya", u"m"},
};

TEST(FuzzyMatchTest, ANarrowerQueryMatchesNoOneTheWiderOneMisses) {
  const struct {
    const char16_t* wider;
    const char16_t* narrower;
    bool narrows;
  } cases[] = {
      {u"m", u"ma", true},
      {u"ma", u"may", true},
      {u"may", u"maya", false},  // four units forgive a typo, three none
      {u"maya", u"mayab", true},
      {u"mayabel", u"mayabell", false},  // eight units forgive two
      {u"maya", u"maya stone", true},    // a word added
      {u"ma st", u"may sto", true},
      {u"ma st", u"maya stone", false},  // both words now forgive a typo
      {u"maya", u"mara", false},         // replaced
      {u"", u"maya", true},
      {u"maya", u"", false},
      {u"@may", u"may", true},
      {u"sto", u"maya", false},
      {u"symp", u"sympho", true},
      {u"heron", u"heronb", true},
  };
  for (const auto& c : cases) {
    const QString wider = QString::fromUtf16(c.wider);
    const QString narrower = QString::fromUtf16(c.narrower);
    SCOPED_TRACE(wider.toStdString() + " / " + narrower.toStdString());
    const PersonQuery wide(wider);
    const PersonQuery narrow(narrower);
    EXPECT_EQ(narrow.narrows(wide), c.narrows);
    for (const auto& person : people) {
      const QString name = QString::fromUtf16(person.name);
      const QString handle = QString::fromUtf16(person.handle);
      const bool matches = narrow.matches(name, handle);
      EXPECT_EQ(narrow.matchesFolded(FuzzyMatch::fold(name), FuzzyMatch::fold(handle)), matches);
      // Whatever narrows() says holds for everyone.
      if (narrow.narrows(wide) && matches) {
        EXPECT_TRUE(wide.matches(name, handle)) << name.toStdString();
      }
    }
  }
}

// The rule itself, without the shortcuts that rule people out early: every query word lies in
// some text word, or is within its tolerance of a beginning of one.
bool personByTheRule(QString query, const QString& name, const QString& handle) {
  query = query.trimmed();
  if (query.startsWith(QLatin1Char('@'))) query.remove(0, 1);
  const QStringList words = FuzzyMatch::split(name + QLatin1Char(' ') + handle);
  const QStringList queryWords = FuzzyMatch::split(query);
  return std::all_of(queryWords.begin(), queryWords.end(), [&](const QString& q) {
    const int tolerance = FuzzyMatch::tolerance(q.size());
    return std::any_of(words.begin(), words.end(), [&](const QString& word) {
      if (word.contains(q)) return true;
      for (qsizetype length = std::max<qsizetype>(1, q.size() - tolerance);
           tolerance > 0 && length <= std::min(word.size(), q.size() + tolerance); ++length) {
        if (FuzzyMatch::distance(q, word.left(length), tolerance) <= tolerance) return true;
      }
      return false;
    });
  });
}

// Units that share a bucket of the quick checks (digits and separators beside letters, letters
// of other scripts) never turn a match away.
TEST(FuzzyMatchTest, TheQuickChecksRuleOutNoOneTheRuleMatches) {
  const struct {
    const char16_t* name;
    const char16_t* handle;
  } more[] = {
      {u"Sam 19", u"user-19"}, {u"Ana 9", u"user-9"},   {u"Mayb 7", u"m-a-y"},
      {u"Ёжик", u"ёж_1"},      {u"Über Mann", u"ub3r"}, {u"Αλέξης", u"alexis.k"},
  };
  std::vector<std::pair<QString, QString>> everyone;
  for (const auto& person : people)
    everyone.emplace_back(QString::fromUtf16(person.name), QString::fromUtf16(person.handle));
  for (const auto& person : more)
    everyone.emplace_back(QString::fromUtf16(person.name), QString::fromUtf16(person.handle));
  for (const char16_t* text :
       {u"maya",      u"mayb",    u"sam1", u"user", u"9ser", u"usr-9",  u"19",
        u"ana 9",     u"ежик",    u"ёжк",  u"uber", u"ubr3", u"ALEXIS", u"αλεξης",
        u"symphonny", u"heorn b", u"m-a",  u"may9", u"aym",  u"@maya_s"}) {
    const QString query = QString::fromUtf16(text);
    const PersonQuery search(query);
    for (const auto& [name, handle] : everyone) {
      EXPECT_EQ(search.matches(name, handle), personByTheRule(query, name, handle))
          << query.toStdString() << " / " << name.toStdString() << " " << handle.toStdString();
    }
  }
}

}  // namespace
