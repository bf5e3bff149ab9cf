#include "core/mock/mock_choices.h"
#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::run;

namespace {

class MockChoicesTest : public ::testing::Test {
 protected:
  std::shared_ptr<PreferenceStore> store() {
    return run(PreferenceStore::open(dir.filePath("preferences.json")));
  }
  QTemporaryDir dir;
};

TEST_F(MockChoicesTest, ReadsOnlyTheExactNameElseTheDefault) {
  auto prefs = store();
  struct Case {
    std::optional<QString> scenario;
    MockScenario expected;
  };
  const Case scenarios[] = {
      {std::nullopt, MockScenario::lived},    {"newcomer", MockScenario::newcomer},
      {"quiet", MockScenario::quiet},         {"resolving", MockScenario::resolving},
      {"moderated", MockScenario::moderated}, {"Quiet", MockScenario::lived},
      {"QUIET", MockScenario::lived},         {"quiet ", MockScenario::lived},
      {"nobody", MockScenario::lived},        {"", MockScenario::lived},
  };
  for (const Case& c : scenarios) {
    if (c.scenario) {
      ASSERT_TRUE(run(prefs->setString("app.scenario", *c.scenario)));
    } else {
      ASSERT_TRUE(run(prefs->remove("app.scenario")));
    }
    EXPECT_EQ(MockScenarios::read(*prefs), c.expected)
        << c.scenario.value_or("<absent>").toStdString();
  }
  // A value of another type names nothing.
  ASSERT_TRUE(run(prefs->setInt("app.scenario", 2)));
  EXPECT_EQ(MockScenarios::read(*prefs), MockScenario::lived);

  for (const auto& [text, link] : {std::pair<QString, MockLink>{"", MockLink::healthy},
                                   {"flaky", MockLink::flaky},
                                   {"offline", MockLink::offline},
                                   {"Offline", MockLink::healthy},
                                   {"broken", MockLink::healthy}}) {
    ASSERT_TRUE(run(prefs->setString("app.mockLink", text)));
    EXPECT_EQ(MockLinks::read(*prefs), link) << text.toStdString();
  }
}

TEST_F(MockChoicesTest, WritesTheNameAndReadsItBackAfterReopening) {
  {
    auto prefs = store();
    run(MockScenarios::write(*prefs, MockScenario::moderated));
    run(MockLinks::write(*prefs, MockLink::flaky));
    EXPECT_EQ(prefs->getString("app.scenario"), "moderated");
    EXPECT_EQ(prefs->getString("app.mockLink"), "flaky");
  }
  auto reopened = store();
  EXPECT_EQ(MockScenarios::read(*reopened), MockScenario::moderated);
  EXPECT_EQ(MockLinks::read(*reopened), MockLink::flaky);
}

TEST(MockChoiceLabelsTest, LabelIsTheNameAndDetailOneLine) {
  EXPECT_EQ(MockScenarios::choice(MockScenario::lived),
            (DebugChoice{"lived", "a person with history"}));
  EXPECT_EQ(MockScenarios::choice(MockScenario::newcomer),
            (DebugChoice{"newcomer", "just signed up, nothing yet"}));
  EXPECT_EQ(MockScenarios::choice(MockScenario::quiet),
            (DebugChoice{"quiet", "friends, but nothing new"}));
  EXPECT_EQ(MockScenarios::choice(MockScenario::resolving),
            (DebugChoice{"resolving", "tracks stuck and one failed"}));
  EXPECT_EQ(MockScenarios::choice(MockScenario::moderated),
            (DebugChoice{"moderated", "moderation removed some of your content"}));
  EXPECT_EQ(MockLinks::choice(MockLink::healthy),
            (DebugChoice{"healthy", "every request reaches the world"}));
  EXPECT_EQ(MockLinks::choice(MockLink::offline),
            (DebugChoice{"offline", "no connection: every request fails in transport"}));
  EXPECT_EQ(MockLinks::choice(MockLink::flaky),
            (DebugChoice{"flaky", "every third request drops: a cut, then a 503"}));
  EXPECT_EQ(enumValues<MockScenario>().size(), 5u);
  EXPECT_EQ(enumNameText(MockDrop::unavailable), "unavailable");
}

}  // namespace
