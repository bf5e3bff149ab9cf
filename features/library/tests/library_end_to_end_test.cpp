// The library controller over the app's whole chain into the mock backend of the "lived" world.

#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/di/tests/mock_api_fixture.h"
#include "core/mock/mock_library_query.h"
#include "features/library/controllers/library_state_controller.h"
#include "features/library/data/arrivals_mark.h"

namespace lyrette {
namespace {

using namespace std::chrono_literals;
using testing::run;
using testing::sortedIds;

class LibraryEndToEndTest : public testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    ASSERT_TRUE(run(preferences->setBool("mock.session", true)));
    assemble(MockScenario::lived, std::make_shared<MockAuthGateway>(preferences));
    controller = std::make_unique<LibraryStateController>(
        api, std::make_shared<ArrivalsMark>(preferences, clock),
        LibraryStateController::OfferSender{}, clock);
  }

  const LibraryState& state() const { return controller->state(); }

  std::unique_ptr<LibraryStateController> controller;
};

TEST_F(LibraryEndToEndTest, LoadsSearchesAndArchives) {
  drive(controller->loadLibrary());
  ASSERT_EQ(state().stateType, StateType::success);
  ASSERT_FALSE(state().libraryEntries().isEmpty());
  EXPECT_EQ(sortedIds(state().libraryEntries()), sortedIds(world().library(LibraryQuery{})));

  // Operators become server filters: an artist (quoted, it has spaces) and a status word.
  const LibraryShare sample = state().libraryEntries().first();
  const QString artist = sample.media.core().artistName.value_or(QString());
  ASSERT_FALSE(artist.isEmpty());
  controller->search(QStringLiteral("artist:\"%1\" status:new").arg(artist), {}, {});
  EXPECT_TRUE(runUntil([&] { return state().searchType == StateType::success; }));
  EXPECT_EQ(state().filters.artist, QStringList{artist});
  EXPECT_EQ(state().filters.status, LibraryListenFilter::fresh);
  const auto expected =
      world().library(LibraryQuery{.artists = {artist}, .status = LibraryStatusFilter::fresh});
  EXPECT_EQ(sortedIds(state().libraryEntries()), sortedIds(expected));

  // Archive a letter and find it in the archive view.
  controller->clearSearch();
  EXPECT_TRUE(drive(controller->toggleArchive(sample.id)));
  controller->setView(LibraryView::archive);
  EXPECT_TRUE(runUntil(
      [&] { return state().archiveType == StateType::success && state().departing.isEmpty(); }));
  EXPECT_TRUE(sortedIds(state().archiveEntries()).contains(sample.id));
  EXPECT_FALSE(sortedIds(state().libraryEntries()).contains(sample.id));
  EXPECT_TRUE(sortedIds(world().library(LibraryQuery{.archived = true})).contains(sample.id));
}

}  // namespace
}  // namespace lyrette
