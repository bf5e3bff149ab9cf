#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/models/moderation_report.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/reaction.h"
#include "core/data/models/tests/json_test_support.h"
#include "core/data/models/vibe.h"
#include "core/data/models/vibe_words.h"
#include "core/data/models/vocabulary_texts.h"

namespace lyrette {
namespace {

using testing::formatError;
using testing::parse;
using testing::readError;

// English texts as a catalog gives them (two stems taken from its sadness entry).
VocabularyTexts englishTexts() {
  return VocabularyTexts{
      .vibeSadness = "Sad",
      .vibePeacefulness = "Calm",
      .vibeTenderness = "Tender",
      .vibeJoy = "Joy",
      .vibePower = "Drive",
      .vibeTension = "Tense",
      .vibeStemsSadness = "sad,sorrow,melanchol,heartbr,tears",
      .vibeStemsPeacefulness = "peace,seren,tranquil",
      .vibeStemsTenderness = "tender,gentle,soft",
      .vibeStemsJoy = "happ,cheer,glad",
      .vibeStemsPower = "energ,strong,mighty",
      .vibeStemsTension = "anx,nerv,suspens",
      .vibeEnergyQuiet = "Quiet",
      .vibeEnergyLoud = "Loud",
      .reactionSkip = "Not for me",
      .reactionGood = "Good",
      .reactionFire = "Fire",
  };
}

// Russian-like texts, to show folding of case and of "ё".
VocabularyTexts russianTexts() {
  VocabularyTexts texts;
  texts.vibeSadness = QString::fromUtf8("Грусть");
  texts.vibePeacefulness = QString::fromUtf8("Лёгкость");
  texts.vibeTenderness = QString::fromUtf8("Нежность");
  texts.vibeJoy = QString::fromUtf8("Ра");  // two letters: never found by itself
  texts.vibePower = QString::fromUtf8("Сила");
  texts.vibeTension = QString::fromUtf8("Напряжение");
  texts.vibeStemsSadness = QString::fromUtf8(" Печал , , тоск");
  texts.vibeEnergyQuiet = QString::fromUtf8("Тихо");
  texts.vibeEnergyLoud = QString::fromUtf8("Громко");
  return texts;
}

TEST(VocabularyTokens, TravelAsNamesAndReadExactly) {
  constexpr auto values = enumValues<Vibe>();
  const std::vector<Vibe> vibes(values.begin(), values.end());
  EXPECT_EQ(vibes, (std::vector<Vibe>{Vibe::sadness, Vibe::peacefulness, Vibe::tenderness,
                                      Vibe::joy, Vibe::power, Vibe::tension}));
  for (Vibe vibe : vibes) EXPECT_EQ(vibeFromToken(enumNameText(vibe)), vibe);
  for (Reaction reaction : enumValues<Reaction>()) {
    EXPECT_EQ(reactionFromToken(enumNameText(reaction)), reaction);
  }
  for (ModerationRule rule : enumValues<ModerationRule>()) {
    EXPECT_EQ(moderationRuleFromToken(enumNameText(rule)), rule);
  }
  EXPECT_EQ(enumName(ModerationRule::harmfulContent), "harmfulContent");

  EXPECT_EQ(vibeFromToken(QString("Joy")), std::nullopt);
  EXPECT_EQ(vibeFromToken(QString("joy ")), std::nullopt);
  EXPECT_EQ(vibeFromToken(std::nullopt), std::nullopt);
  EXPECT_EQ(reactionFromToken(QString("Fire")), std::nullopt);
  EXPECT_EQ(reactionFromToken(QString("")), std::nullopt);
  EXPECT_EQ(moderationRuleFromToken(QString("harmful_content")), std::nullopt);
}

TEST(VocabularyTokens, EnergiesCarryTheirHalfOfTheVibes) {
  const auto quiet = vibesOf(VibeEnergy::quiet);
  const auto loud = vibesOf(VibeEnergy::loud);
  EXPECT_EQ(std::vector<Vibe>(quiet.begin(), quiet.end()),
            (std::vector<Vibe>{Vibe::sadness, Vibe::peacefulness, Vibe::tenderness}));
  EXPECT_EQ(std::vector<Vibe>(loud.begin(), loud.end()),
            (std::vector<Vibe>{Vibe::joy, Vibe::power, Vibe::tension}));
}

TEST(VocabularyLabels, ComeFromTheCatalogTexts) {
  const VocabularyTexts texts = englishTexts();
  EXPECT_EQ(localizedLabel(Vibe::sadness, texts), "Sad");
  EXPECT_EQ(localizedLabel(Vibe::tension, texts), "Tense");
  EXPECT_EQ(localizedLabel(Reaction::skip, texts), "Not for me");
  EXPECT_EQ(localizedLabel(Reaction::maybe, texts), "Not for me");
  EXPECT_EQ(localizedLabel(Reaction::good, texts), "Good");
  EXPECT_EQ(localizedLabel(Reaction::fire, texts), "Fire");
}

TEST(ReactionNote, AfterAnEdit) {
  const std::optional<QString> none;
  struct Case {
    std::optional<QString> edited;
    std::optional<QString> previous;
    std::optional<QString> expected;
  };
  const std::vector<Case> cases = {
      {none, QString("loved it"), QString("loved it")},
      {none, none, none},
      {QString(""), QString("loved it"), none},
      {QString(" \t\n"), QString("loved it"), none},
      {QString("  again "), QString("loved it"), QString("  again ")},
      {QString("new"), none, QString("new")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reactionNoteAfter(c.edited, c.previous), c.expected)
        << c.edited.value_or("<none>").toStdString();
  }
}

TEST(VibeWordsMatching, FindsVibesByLabelNameOrStem) {
  const VocabularyTexts english = englishTexts();
  const VocabularyTexts russian = russianTexts();
  struct Case {
    const char* query;
    const VocabularyTexts* texts;
    bool energies;
    std::vector<Vibe> expected;
  };
  const std::vector<Case> cases = {
      {"me", &english, false, {}},
      {"  jo ", &english, false, {}},
      {"melancholy", &english, false, {Vibe::sadness}},             // stem "melanchol"
      {"melan", &english, false, {Vibe::sadness}},                  // a beginning of the stem
      {"calm", &english, false, {Vibe::peacefulness}},              // label
      {"  CALM ", &english, false, {Vibe::peacefulness}},           // trimmed and folded
      {"pow", &english, false, {Vibe::power}},                      // name
      {"ten", &english, false, {Vibe::tenderness, Vibe::tension}},  // both, in vibe order
      {"sad", &english, true, {Vibe::sadness}},
      {"qui", &english, false, {}},
      {"qui", &english, true, {Vibe::sadness, Vibe::peacefulness, Vibe::tenderness}},
      {"lou", &english, true, {Vibe::joy, Vibe::power, Vibe::tension}},
      {"uiet", &english, true, {Vibe::sadness, Vibe::peacefulness, Vibe::tenderness}},
      {"zzz", &english, true, {}},
      {"ЛЕГКОСТЬ", &russian, false, {Vibe::peacefulness}},  // "ё" folds to "е"
      {"печальная", &russian, false, {Vibe::sadness}},      // padded stem " Печал "
      {"тоска", &russian, false, {Vibe::sadness}},
      {"тих", &russian, true, {Vibe::sadness, Vibe::peacefulness, Vibe::tenderness}},
      {"гром", &russian, true, {Vibe::joy, Vibe::power, Vibe::tension}},
      {"ра", &russian, false, {}},   // a two-letter label is never found
      {"xyz", &russian, false, {}},  // empty stem pieces match nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VibeWords::matching(QString::fromUtf8(c.query), *c.texts, c.energies), c.expected)
        << c.query << (c.energies ? " (energies)" : "");
  }
}

TEST(ModerationReportJson, RoundTripsInOrder) {
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const ModerationReport report = ModerationReport::fromJson(
      parse(R"({"id":"r1","target":{"kind":"user","id":"u9"},"reason":"spam",)"
            R"("createdAt":"2024-02-01T09:30:00Z"})"));
  EXPECT_EQ(report.target, (ReportTarget{.kind = ReportTargetKind::user, .id = "u9"}));
  EXPECT_EQ(report.reason, ReportReason::spam);
  EXPECT_EQ(report.createdAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(report.createdAt.time(), QTime(10, 30));
  EXPECT_EQ(report.toJson().dump(),
            R"({"id":"r1","target":{"kind":"user","id":"u9"},"reason":"spam",)"
            R"("createdAt":"2024-02-01T09:30:00.000Z"})");
  EXPECT_EQ(ModerationReport::fromJson(report.toJson()), report);

  ModerationReport utcCopy = report;
  utcCopy.createdAt = report.createdAt.toUTC();
  EXPECT_NE(utcCopy, report);
}

TEST(ModerationReportJson, UnknownTokensFallBackAndMissingKeysFail) {
  const ModerationReport report = ModerationReport::fromJson(
      parse(R"({"id":"r2","target":{"kind":"letter","id":"s1"},"reason":"rude",)"
            R"("createdAt":"2024-02-01T09:30:00Z"})"));
  EXPECT_EQ(report.reason, ReportReason::other);
  EXPECT_EQ(report.target.kind, ReportTargetKind::share);

  struct Case {
    const char* json;
    std::string field;
  };
  const std::vector<Case> cases = {
      {R"({"id":"r","target":{"kind":"user","id":"u"},"createdAt":"2024-02-01T09:30:00Z"})",
       "reason"},
      {R"({"id":"r","target":{"kind":"user","id":"u"},"reason":3,)"
       R"("createdAt":"2024-02-01T09:30:00Z"})",
       "reason"},
      {R"({"id":"r","target":{"id":"u"},"reason":"spam","createdAt":"2024-02-01T09:30:00Z"})",
       "target.kind"},
      {R"({"id":"r","target":{"kind":"user"},"reason":"spam","createdAt":"2024-02-01T09:30:00Z"})",
       "target.id"},
      {R"({"id":"r","target":"u","reason":"spam","createdAt":"2024-02-01T09:30:00Z"})", "target"},
      {R"({"target":{"kind":"user","id":"u"},"reason":"spam","createdAt":"2024-02-01T09:30:00Z"})",
       "id"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readError([&] { ModerationReport::fromJson(parse(c.json)); }).field(), c.field)
        << c.json;
  }
  EXPECT_EQ(
      formatError([] {
        ModerationReport::fromJson(parse(
            R"({"id":"r","target":{"kind":"user","id":"u"},"reason":"spam","createdAt":"Feb 1"})"));
      }),
      "\"createdAt\": not an ISO-8601 date-time");
}

}  // namespace
}  // namespace lyrette
