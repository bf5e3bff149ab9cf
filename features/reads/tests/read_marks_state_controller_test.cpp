#include "features/reads/controllers/read_marks_state_controller.h"
#include "core/data/sources/remote/api_error.h"
#include "core/utils/app_clock.h"
#include "features/mail/tests/scripted_api.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using namespace lyrette::testing;
using namespace std::chrono_literals;

ApiError problem(int status) {
  return ApiError("about:blank", status, ApiErrorCode::unknown, "problem");
}

class ReadMarksControllerTest : public ::testing::Test {
 protected:
  ReadMarksControllerTest() {
    api->readMarks.set({give(ReadMarks(SeqRanges::span(1, 2), {{"ann", SeqRanges::span(1, 1)}}))});
    api->library.set({give(SeqRanges())});
    api->conversationReads.set({give(SeqRanges())});
    run(controller.load());
    api->calls.clear();
  }

  QStringList writes() const {
    QStringList found = api->callsOf("readLibrary");
    found << api->callsOf("readConversation");
    return found;
  }

  std::shared_ptr<ScriptedApi> api = std::make_shared<ScriptedApi>();
  ManualClock clock;
  ReadMarksStateController controller{api, clock};
};

TEST_F(ReadMarksControllerTest, ReportsWidenAtOnceAndWriteOneBatch300msAfterTheLast) {
  controller.seeLibrary(SeqRanges::span(5, 6));
  EXPECT_TRUE(controller.state().marks.seen().contains(5));  // at once
  clock.advance(200ms);
  controller.seeLibrary(SeqRanges::span(8, 8));
  clock.advance(200ms);
  controller.seeLibrary(SeqRanges::span(3, 4));
  clock.advance(299ms);
  EXPECT_TRUE(writes().isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(writes(), QStringList{"readLibrary SeqRanges([3, 6], [8, 8])"});

  // Ranges the marks already cover change nothing and send nothing.
  const ReadMarksState before = controller.state();
  controller.seeLibrary(SeqRanges::span(1, 4));
  clock.advance(1s);
  EXPECT_EQ(controller.state(), before);
  EXPECT_EQ(writes().size(), 1);
}

TEST_F(ReadMarksControllerTest, AReportDuringAWriteIsWrittenAfterIt) {
  // The server's answer adds what it knew from elsewhere.
  auto answer = std::make_shared<Gate>();
  api->library.set({waitFor<SeqRanges>(answer), give(SeqRanges::span(1, 20))});
  controller.seeLibrary(SeqRanges::span(3, 3));
  clock.advance(300ms);
  ASSERT_EQ(writes().size(), 1);

  controller.seeLibrary(SeqRanges::span(9, 9));
  clock.advance(300ms);
  EXPECT_EQ(writes().size(), 1);  // waits for the first
  api->library.set({give(SeqRanges::span(1, 20))});
  answer->open();
  EXPECT_EQ(writes(),
            (QStringList{"readLibrary SeqRanges([3, 3])", "readLibrary SeqRanges([9, 9])"}));
  EXPECT_TRUE(controller.state().marks.seen().covers(SeqRanges::span(1, 20)));
}

TEST_F(ReadMarksControllerTest, FirstOpenRecordsAnEmptyEntryOnceAndReactionsGoOnce) {
  controller.seeConversation("bo", SeqRanges());
  EXPECT_TRUE(controller.state().hasConversation("bo"));
  clock.advance(300ms);
  EXPECT_EQ(writes(), QStringList{"readConversation bo SeqRanges() []"});
  controller.seeConversation("bo", SeqRanges());
  clock.advance(1s);
  EXPECT_EQ(writes().size(), 1);

  controller.seeConversation("ann", SeqRanges(), {"s1", "s2", "s1"});
  EXPECT_TRUE(controller.state().seenReactions.contains("s2"));
  controller.seeConversation("ann", SeqRanges(), {"s1"});
  clock.advance(300ms);
  EXPECT_EQ(writes().last(), "readConversation ann SeqRanges() [s1,s2]");
  controller.seeConversation("ann", SeqRanges(), {"s2"});
  clock.advance(1s);
  EXPECT_EQ(writes().size(), 2);
}

TEST_F(ReadMarksControllerTest, TransientFailuresArePutBackAndRetriedQuietlyOthersDropped) {
  struct Case {
    int status;
    bool retried;
  };
  for (const Case& c : {Case{503, true}, Case{429, true}, Case{404, false}}) {
    SCOPED_TRACE(c.status);
    ManualClock caseClock;
    ReadMarksStateController marks(api, caseClock);
    api->calls.clear();
    api->conversationReads.set({fail<SeqRanges>(problem(c.status))});
    marks.seeConversation("bo", SeqRanges::span(4, 5), {"s7"});
    caseClock.advance(300ms);
    ASSERT_EQ(writes().size(), 1);

    api->conversationReads.set({fail<SeqRanges>(problem(c.status))});
    caseClock.advance(1999ms);
    EXPECT_EQ(writes().size(), 1);
    caseClock.advance(1ms);
    EXPECT_EQ(writes().size(), c.retried ? 2 : 1);
    caseClock.advance(3999ms);
    EXPECT_EQ(writes().size(), c.retried ? 2 : 1);
    api->conversationReads.set({give(SeqRanges::span(4, 5))});
    caseClock.advance(1ms);
    EXPECT_EQ(writes().size(), c.retried ? 3 : 1);
    if (c.retried) {
      EXPECT_EQ(writes().last(), "readConversation bo SeqRanges([4, 5]) [s7]");
    } else {
      // A later write does not carry the dropped marks.
      marks.seeConversation("cy", SeqRanges::span(1, 1));
      caseClock.advance(300ms);
      EXPECT_EQ(writes().last(), "readConversation cy SeqRanges([1, 1]) []");
    }
    // The local marks never lost the report.
    EXPECT_TRUE(marks.state().marks.conversationOf("bo").contains(5));
  }
}

TEST_F(ReadMarksControllerTest, AWriteSendsTheLibraryFirstThenConversationsInReportOrder) {
  controller.seeConversation("cy", SeqRanges::span(2, 2));
  controller.seeLibrary(SeqRanges::span(9, 9));
  controller.seeConversation("bo", SeqRanges::span(1, 1));
  controller.seeConversation("cy", SeqRanges::span(3, 3));
  clock.advance(300ms);
  EXPECT_EQ(api->calls, (QStringList{"readLibrary SeqRanges([9, 9])",
                                     "readConversation cy SeqRanges([2, 3]) []",
                                     "readConversation bo SeqRanges([1, 1]) []"}));
}

TEST_F(ReadMarksControllerTest, DisposingDropsPendingMarks) {
  controller.seeLibrary(SeqRanges::span(7, 7));
  controller.seeConversation("bo", SeqRanges::span(1, 1));
  controller.dispose();
  clock.advance(10s);
  EXPECT_TRUE(writes().isEmpty());
}

TEST(ReadMarksLoad, AFailedFirstLoadIsRetriedQuietlyUntilItSucceeds) {
  auto api = std::make_shared<ScriptedApi>();
  ManualClock clock;
  ReadMarksStateController controller(api, clock);
  api->library.set({give(SeqRanges())});
  api->readMarks.set({fail<ReadMarks>(problem(503))});
  run(controller.load());
  EXPECT_EQ(controller.state().stateType, StateType::failure);
  EXPECT_TRUE(controller.state().error);

  QList<int> loadsAt;  // seconds after the first failure
  for (int second = 1; second <= 130; ++second) {
    const int before = int(api->callsOf("watchReadMarks").size());
    clock.advance(1s);
    if (api->callsOf("watchReadMarks").size() > before) loadsAt << second;
  }
  EXPECT_EQ(loadsAt, (QList<int>{2, 6, 14, 30, 62, 122}));

  // A report made meanwhile survives the first success, which also stops the retries.
  controller.seeLibrary(SeqRanges::span(9, 9));
  api->readMarks.set({give(ReadMarks(SeqRanges::span(1, 3), {}))});
  clock.advance(60s);
  EXPECT_EQ(controller.state().stateType, StateType::success);
  EXPECT_FALSE(controller.state().error);
  EXPECT_TRUE(controller.state().marks.seen().contains(9));
  EXPECT_TRUE(controller.state().marks.seen().contains(2));

  // A later failure keeps success and schedules nothing.
  api->readMarks.set({fail<ReadMarks>(problem(503))});
  run(controller.load(true));
  EXPECT_EQ(api->calls.last(), "watchReadMarks fresh");
  EXPECT_EQ(controller.state().stateType, StateType::success);
  const auto loads = api->callsOf("watchReadMarks").size();
  clock.advance(200s);
  EXPECT_EQ(api->callsOf("watchReadMarks").size(), loads);
}

}  // namespace
}  // namespace lyrette
