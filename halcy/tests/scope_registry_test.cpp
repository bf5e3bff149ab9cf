// The scope's registry: tag ids held strictly by type and value, waiting duplicates, live and
// retired flights.

#include "halcy/flights/scope_registry.h"
#include "flight_test_support.h"
#include "halcy/errors/halcy_error.h"

#include <gtest/gtest.h>

#include <deque>

using namespace halcy;

namespace {

using Tag = halcy::testing::FakeTag;

struct Flight final : HalcyScopeFlight {
  Flight(QVariant id, Tag* tag) : id(std::move(id)), source(tag) {}
  QVariant id;
  Tag* source;
  int releases = 0;
  int aborts = 0;
  HalcyScopeRegistry* registry = nullptr;
  QVariant tagId() const override { return id; }
  void setTagId(QVariant newId) override { id = std::move(newId); }
  HalcyTagHandle* tag() const override { return source; }
  void detachTag() override { source = nullptr; }
  void abort() override {
    ++aborts;
    if (registry) registry->retireFlight(self.lock());
  }
  std::weak_ptr<Flight> self;

 protected:
  void releaseResources() override { ++releases; }
};

std::shared_ptr<Flight> makeFlight(QVariant id, Tag* tag, HalcyScopeRegistry* registry) {
  auto flight = std::make_shared<Flight>(std::move(id), tag);
  flight->self = flight;
  flight->registry = registry;
  return flight;
}

struct RegistryFixture : ::testing::Test {
  std::deque<std::function<void()>> postFrames;
  std::vector<QString> reported;
  HalcyScopeRegistry registry{
      [this](std::function<void()> callback) { postFrames.push_back(std::move(callback)); }};
  void SetUp() override {
    setHalcyErrorReporter([this](const HalcyError& error, const QString& context) {
      reported.push_back(error.summary() + " | " + context);
    });
  }
  void TearDown() override { setHalcyErrorReporter(nullptr); }
  void nextFrame() {
    auto run = std::exchange(postFrames, {});
    for (auto& callback : run) callback();
  }
};

}  // namespace

TEST_F(RegistryFixture, IdsAreComparedByTypeAndValue) {
  Tag number(2);
  Tag text(QStringLiteral("2"));
  registry.registerTag(number.id, &number);
  registry.registerTag(text.id, &text);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(registry.tryTagOf(2), &number);
  EXPECT_EQ(registry.tryTagOf(QStringLiteral("2")), &text);
  EXPECT_EQ(registry.tryTagOf(2.0), nullptr);
  registry.unregisterTag(text.id, &text);
  try {
    registry.tagOf(QStringLiteral("2"));
    FAIL() << "tagOf found a tag for \"2\"";
  } catch (const HalcyError& error) {
    EXPECT_EQ(error.summary(), "No HalcyTag(id: 2) is mounted in this HalcyScope.");
    EXPECT_TRUE(error.hint().contains("\"2\" != 2"));
  }
  EXPECT_EQ(registry.tagOf(2), &number);
}

TEST_F(RegistryFixture, ADuplicateIsReportedAndWaitsForTheId) {
  Tag first(QStringLiteral("row"));
  Tag second(QStringLiteral("row"));
  Tag third(QStringLiteral("row"));
  registry.registerTag(first.id, &first);
  registry.registerTag(second.id, &second);
  registry.registerTag(second.id, &second);  // reported again, waits once
  registry.registerTag(third.id, &third);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(reported.front(),
            "Duplicate HalcyTag(id: row) in one HalcyScope. | while registering a HalcyTag");
  EXPECT_EQ(registry.holderOf(first.id), &first);
  EXPECT_EQ(registry.waitingFor(first.id), 2);

  // The oldest waiting tag inherits the id.
  registry.unregisterTag(first.id, &first);
  EXPECT_EQ(registry.holderOf(first.id), &second);
  registry.unregisterTag(third.id, &third);
  EXPECT_EQ(registry.waitingFor(first.id), 0);
  registry.unregisterTag(second.id, &second);
  EXPECT_EQ(registry.holderOf(first.id), nullptr);
}

TEST_F(RegistryFixture, AnInactiveOrUnmountedHolderLosesItsId) {
  Tag moving(7);
  Tag newcomer(7);
  registry.registerTag(7, &moving);
  moving.active = false;
  EXPECT_EQ(registry.tryTagOf(7), nullptr);
  EXPECT_THROW(registry.tagOf(7), HalcyError);
  registry.registerTag(7, &newcomer);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(registry.tryTagOf(7), &newcomer);
  // The old holder leaving later does not take the id from the new one.
  registry.unregisterTag(7, &moving);
  EXPECT_EQ(registry.tryTagOf(7), &newcomer);

  Tag gone(8);
  Tag next(8);
  registry.registerTag(8, &gone);
  gone.mounted = false;
  registry.registerTag(8, &next);
  EXPECT_EQ(registry.tryTagOf(8), &next);
}

TEST_F(RegistryFixture, ARetaggedLiveFlightStaysReachable) {
  Tag tag(1);
  registry.registerTag(1, &tag);
  auto flight = makeFlight(1, &tag, &registry);
  registry.adoptFlight(flight);
  EXPECT_EQ(registry.liveFlightOf(1), flight);
  EXPECT_EQ(registry.currentFlight().value(), flight);

  registry.unregisterTag(1, &tag);
  tag.id = 5;
  registry.registerTag(5, &tag);
  registry.retagFlight(1, &tag);
  EXPECT_EQ(registry.liveFlightOf(1), nullptr);
  EXPECT_EQ(registry.liveFlightOf(5), flight);
  EXPECT_EQ(flight->id, 5);
  // Another tag's retag leaves it alone.
  Tag other(9);
  registry.retagFlight(5, &other);
  EXPECT_EQ(registry.liveFlightOf(5), flight);
  // A live flight answers only while its tag is in the tree.
  tag.active = false;
  EXPECT_EQ(registry.liveFlightOf(5), nullptr);
}

TEST_F(RegistryFixture, RetiredFlightsAreReleasedAfterTheNextFrameExceptTheCurrent) {
  Tag a(1);
  Tag b(2);
  auto first = makeFlight(1, &a, &registry);
  auto second = makeFlight(2, &b, &registry);
  registry.adoptFlight(first);
  registry.adoptFlight(second);
  registry.retireFlight(first);
  registry.retireFlight(second);
  EXPECT_EQ(registry.liveFlightOf(1), nullptr);
  EXPECT_EQ(first->releases, 0);  // never during the tick that retired it
  nextFrame();
  EXPECT_EQ(first->releases, 1);
  EXPECT_EQ(second->releases, 0);  // the current flight waits for a later adoption
  ASSERT_EQ(registry.retiredFlights().size(), 1u);

  auto third = makeFlight(1, &a, &registry);
  registry.adoptFlight(third);
  EXPECT_EQ(second->releases, 1);
  EXPECT_TRUE(registry.retiredFlights().empty());
  nextFrame();
  EXPECT_EQ(first->releases, 1);  // at most once
}

TEST_F(RegistryFixture, DisposeAbortsLiveAndReleasesRetiredFlights) {
  Tag a(1);
  Tag b(2);
  auto live = makeFlight(1, &a, &registry);
  auto retired = makeFlight(2, &b, &registry);
  registry.adoptFlight(retired);
  registry.retireFlight(retired);
  registry.adoptFlight(live);
  EXPECT_EQ(retired->releases, 1);  // released by the adoption
  registry.dispose();
  EXPECT_EQ(live->aborts, 1);
  EXPECT_EQ(live->releases, 1);
  EXPECT_EQ(retired->releases, 1);
  EXPECT_EQ(registry.currentFlight().value(), nullptr);
  nextFrame();  // a frame after disposal does nothing
  EXPECT_EQ(live->releases, 1);
}
