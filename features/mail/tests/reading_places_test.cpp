#include "features/mail/conversation/data/reading_places.h"
#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using lyrette::testing::run;

class ReadingPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
  }
  void store(const QString& text) {
    ASSERT_TRUE(run(preferences->setString(ReadingPlaces::preferenceKey, text)));
  }
  QStringList order() const {
    QStringList ids;
    for (const auto& [id, place] : places->places()) ids << id;
    return ids;
  }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  std::unique_ptr<ReadingPlaces> places;
};

TEST_F(ReadingPlacesTest, DamagedOrForeignTextReadsAsNoPlaces) {
  places = std::make_unique<ReadingPlaces>(preferences);
  EXPECT_EQ(places->placeOf("a"), std::nullopt);
  EXPECT_TRUE(run(places->forget("a")));
  EXPECT_FALSE(preferences->containsKey(ReadingPlaces::preferenceKey));  // nothing written

  const QByteArray deep = "{\"a\":" + lyrette::testing::deeplyNestedJson(100'000) + ",\"b\":1}";
  for (const QByteArray& text :
       {QByteArray("{not json"), QByteArray("[1, 2]"), QByteArray("3"), deep}) {
    SCOPED_TRACE(text.left(20).toStdString());
    store(QString::fromLatin1(text));
    EXPECT_TRUE(places->places().empty());
  }
  store(R"({"a": {"seq": "3", "offset": 0}, "b": {"seq": 3}, "c": {"seq": 3, "offset": 7},
            "d": 5, "e": {"seq": 2.5, "offset": 1.5}})");
  EXPECT_EQ(order(), QStringList{"c"});
  EXPECT_EQ(places->placeOf("c"), (ReadingPlace{3, 7.0}));

  // The next remember replaces the text with valid entries only.
  EXPECT_TRUE(run(places->remember("f", {9, -12.5})));
  EXPECT_EQ(*preferences->getString(ReadingPlaces::preferenceKey),
            R"({"c":{"seq":3,"offset":7.0},"f":{"seq":9,"offset":-12.5}})");
}

TEST_F(ReadingPlacesTest, KeepsInsertionOrderAndEvictsTheOldestBeyondFifty) {
  places = std::make_unique<ReadingPlaces>(preferences);
  run(places->remember("a", {1, 0}));
  run(places->remember("b", {2, 0}));
  run(places->remember("a", {3, 0.5}));
  EXPECT_EQ(order(), (QStringList{"b", "a"}));
  EXPECT_EQ(places->placeOf("a"), (ReadingPlace{3, 0.5}));

  // Ids sorting before "b" prove eviction goes by age, not by key.
  for (int i = 0; i < 48; ++i) run(places->remember(QStringLiteral("0-%1").arg(i), {i, 0}));
  EXPECT_EQ(order().size(), 50);
  run(places->remember("b", {4, 0}));  // known: moved to the end, nothing dropped
  EXPECT_EQ(order().size(), 50);
  EXPECT_EQ(order().first(), "a");
  run(places->remember("zz", {5, 0}));  // the 51st drops the oldest
  EXPECT_EQ(order().size(), 50);
  EXPECT_EQ(order().first(), "0-0");
  EXPECT_EQ(order().last(), "zz");
  EXPECT_EQ(places->placeOf("a"), std::nullopt);

  EXPECT_TRUE(run(places->forget("b")));
  EXPECT_EQ(places->placeOf("b"), std::nullopt);
  EXPECT_EQ(order().size(), 49);
}

}  // namespace
}  // namespace lyrette
