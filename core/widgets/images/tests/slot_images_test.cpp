#include "core/widgets/images/image_decode.h"
#include "core/widgets/images/slot_image.h"
#include "core/widgets/images/tests/image_fixtures.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

TEST(FitToSlot, ShorterSideLandsOnTheSlot) {
  struct Case {
    int width, height, slot;
    QSize expected;
  };
  const Case cases[] = {
      {100, 50, 200, {100, 50}},  // smaller than the slot: never enlarged
      {1000, 500, 100, {200, 100}}, {1000, 1999, 100, {100, 200}},  // 199.9 rounds up
      {3000, 2000, 80, {120, 80}},                                  // a 40 px slot at ratio 2
      {80, 80, 80, {80, 80}},       {81, 4000, 80, {80, 3951}},
      {1001, 1000, 3, {3, 3}},  // rounding never drops below the slot
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitToSlot(c.width, c.height, c.slot), c.expected)
        << c.width << "x" << c.height << " in " << c.slot;
  }
}

TEST(SlotImage, PixelsAreTheSideInDevicePixelsRoundedUp) {
  EXPECT_EQ(slotPixelsOf(0.3, 0), 1);  // no ratio counts as 1, at least one pixel
  EXPECT_EQ(slotPixelsOf(0, 2), 1);
  EXPECT_EQ(slotPixelsOf(40, 2), 80);
  EXPECT_EQ(slotPixelsOf(40, 1.25), 50);
  EXPECT_EQ(slotPixelsOf(20.48, 1), 21);
  EXPECT_EQ(slotPixelsOf(56, 1.5), 84);
}

TEST(SlotImage, KeysAndEquality) {
  const SlotImage a{QStringLiteral("https://cdn.example/a.jpg"), 56};
  EXPECT_EQ(a, (SlotImage{QStringLiteral("https://cdn.example/a.jpg"), 56}));
  EXPECT_EQ(qHash(a), qHash(SlotImage{QStringLiteral("https://cdn.example/a.jpg"), 56}));
  EXPECT_NE(a, (SlotImage{QStringLiteral("https://cdn.example/a.jpg"), 80}));
  // The same URL at two densities is two cache entries.
  EXPECT_NE(a.keyFor(1), a.keyFor(2));
  EXPECT_EQ(a.keyFor(2), (SlotImageKey{QStringLiteral("https://cdn.example/a.jpg"), 112}));
  EXPECT_EQ(a.toString(), QStringLiteral("SlotImage(https://cdn.example/a.jpg, side: 56)"));
}

TEST(SlotImage, ImageUrlCarriesTheKeyWhole) {
  // Characters that would end a path (query, fragment, slashes) survive the round trip.
  const SlotImageKey key{QStringLiteral("https://cdn.example/a b/c.jpg?x=1&y=é#frag"), 112};
  const QUrl url = SlotImageUrl::of(key);
  EXPECT_EQ(url.scheme(), QStringLiteral("image"));
  EXPECT_EQ(url.host(), QStringLiteral("slot"));
  EXPECT_EQ(SlotImageUrl::keyOf(url.path().mid(1)), key);
  EXPECT_EQ(SlotImageUrl::keyOf(QStringLiteral("no-slash")), std::nullopt);
  EXPECT_EQ(SlotImageUrl::keyOf(QStringLiteral("0/aGk")), std::nullopt);
  EXPECT_EQ(SlotImageUrl::keyOf(QStringLiteral("12/!!")), std::nullopt);
}

TEST(DecodeAtSlot, DecodesAtTheSlotSize) {
  for (const char* format : {"PNG", "JPEG"}) {
    const DecodedImage decoded =
        decodeAtSlot(testing::encodedImage(600, 300, format), 50, 128 * 1024 * 1024);
    ASSERT_FALSE(decoded.image.isNull()) << format << ": " << decoded.error.toStdString();
    EXPECT_EQ(decoded.image.size(), QSize(100, 50)) << format;
  }
  EXPECT_EQ(decodeAtSlot(testing::encodedImage(30, 20), 50, 1 << 20).image.size(), QSize(30, 20));
}

TEST(DecodeAtSlot, NeitherSideIsDecodedLongerThanFourSlots) {
  struct Case {
    int width, height, slot;
    QSize expected;
  };
  const Case cases[] = {
      {3000, 2000, 80, {120, 80}},    // the slot fit holds while it stays within reach
      {81, 4000, 80, {6, 320}},       // a tall strip: the longer side is brought to four slots
      {32, 1'000'000, 64, {1, 256}},  // thinner than the slot: still no 128 MB decode
      {1'000'000, 32, 64, {256, 1}}, {100, 50, 200, {100, 50}},  // small pictures stay as they are
      {1000, 250, 100, {400, 100}},                              // exactly four slots long
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slotDecodeSize(c.width, c.height, c.slot), c.expected)
        << c.width << "x" << c.height << " in " << c.slot;
  }
  // A strip decodes small, ready for the cache.
  const DecodedImage strip = decodeAtSlot(testing::encodedImage(32, 8000), 64, 128 << 20);
  ASSERT_FALSE(strip.image.isNull()) << strip.error.toStdString();
  EXPECT_EQ(strip.image.size(), QSize(1, 256));
}

TEST(DecodeAtSlot, RefusesWhatIsNotAPictureOrTooLarge) {
  EXPECT_TRUE(decodeAtSlot("<html>404</html>", 50, 1 << 20).image.isNull());
  // 30,000 × 30,000 would take 3.6 GB: refused from the header.
  const DecodedImage bomb = decodeAtSlot(testing::pngHeaderOnly(30000, 30000), 50, 128 << 20);
  EXPECT_TRUE(bomb.image.isNull());
  EXPECT_TRUE(bomb.error.contains(QStringLiteral("too large"))) << bomb.error.toStdString();
}

}  // namespace
}  // namespace lyrette
