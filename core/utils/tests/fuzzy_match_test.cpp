#include "core/utils/fuzzy_match.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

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
      {u" - ", u"anything", true},             // only separators: no words
      {u"abc", u"", false},
      {u"ove", u"Love Song", true},            // substring
      {u"abd", u"abc", false},                 // three units: no tolerance
      {u"abcd", u"abce", true},                // one substitution
      {u"tset", u"test", true},                // one transposition
      {u"tsetx", u"test", false},              // a transposition and an extra unit: two edits
      {u"medows", u"the meadowsweet", true},   // typo against the word's beginning
      {u"meadows", u"sweetmeadows", true},     // contained as it is
      {u"medows", u"sweetmeadows", false},     // a typo further inside is not forgiven
      {u"meadows", u"mead", false},            // prefixes 6..8 exceed the word
      {u"rock roll", u"Roll-Rock", true},      // order-free
      {u"rock rock", u"Rock", true},           // one text word serves several query words
      {u"rock jazz", u"Roll-Rock", false},
      {u"symphonee", u"Symphony No. 9", true}, // nine units: tolerance 2
      {u"smyphoney", u"Symphony", true},
      {u"smypohney", u"Symphony", false},      // three edits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzyMatch::words(c.query, c.text), c.matches)
        << QString::fromUtf16(c.query).toStdString() << " / " << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(FuzzyMatchTest, DistanceIsBoundedOptimalStringAlignment) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int max;
    int distance;
  } cases[] = {
      {u"test", u"test", 2, 0},  {u"tset", u"test", 2, 1}, {u"abcd", u"abce", 2, 1},
      {u"ca", u"abc", 3, 3},     // OSA, not full Damerau: no edit of a transposed pair
      {u"", u"abc", 5, 3},       {u"abc", u"", 5, 3},
      {u"abcdef", u"a", 2, 3},   // lengths too far apart: max + 1 at once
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

}  // namespace
