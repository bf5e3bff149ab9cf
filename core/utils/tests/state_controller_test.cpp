#include "core/utils/app_clock.h"
#include "core/utils/controllers/app_controller_observer.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/logging/logger.h"
#include "tests/support/testing.h"

#include <QCoroTimer>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

struct CounterState {
  Q_GADGET
 public:
  int value = 0;
  StateType type = StateType::idle;
  bool operator==(const CounterState&) const = default;
};

class CounterController : public StateController<CounterState> {
 public:
  explicit CounterController(QString name = "CounterStateController")
      : StateController(std::move(name), CounterState{}) {}
  void set(int value) { setState(CounterState{value, StateType::success}); }
};

// A failure the observer treats as expected (a refusal, say).
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { StateControllerBase::setObserver(&observer); }
  void TearDown() override { StateControllerBase::setObserver(nullptr); }

  AppControllerObserver observer{[](const std::exception_ptr& error) -> std::optional<QString> {
    try {
      std::rethrow_exception(error);
    } catch (const Refusal&) {
      return QString("refused");
    } catch (...) {
      return std::nullopt;
    }
  }};
  ManualClock clock;
};

TEST_F(ControllerTest, HandlersRunOneAfterAnotherInSubmissionOrder) {
  CounterController controller;
  QStringList order;
  auto slow = controller.handle("slow", [&]() -> QCoro::Task<> {
    order << "slow start";
    co_await clock.sleep(std::chrono::milliseconds(100));
    order << "slow end";
  });
  auto fast = controller.handle("fast", [&]() -> QCoro::Task<> {
    order << "fast";
    co_return;
  });
  EXPECT_EQ(order, QStringList{"slow start"});
  clock.advance(std::chrono::milliseconds(100));
  run(std::move(slow));
  run(std::move(fast));
  EXPECT_EQ(order, (QStringList{"slow start", "slow end", "fast"}));
}

TEST_F(ControllerTest, OutcomeOfAFailedBodyIsNoneAfterOneReportThenTheCallback) {
  CounterController controller;
  LogCapture log;
  const auto result = run(controller.outcome<int>(
      "load",
      []() -> QCoro::Task<int> {
        throw std::runtime_error("boom");
        co_return 1;
      },
      [&](std::exception_ptr, QString) -> QCoro::Task<> {
        logInfo("callback");
        co_return;
      }));
  EXPECT_EQ(result, std::nullopt);
  const QStringList lines = log.lines().filter(QRegularExpression("^(error|info)"));
  EXPECT_EQ(lines, (QStringList{"error Controller | CounterStateController.load | boom",
                                "info callback"}));
}

TEST_F(ControllerTest, SucceededAndRethrowing) {
  CounterController controller;
  EXPECT_TRUE(run(controller.succeeded("save", []() -> QCoro::Task<bool> { co_return true; })));
  EXPECT_FALSE(run(controller.succeeded("save", []() -> QCoro::Task<bool> {
    throw std::runtime_error("no");
    co_return true;
  })));

  bool callbackDone = false;
  try {
    run(controller.rethrowing(
        "write",
        []() -> QCoro::Task<> {
          throw std::logic_error("state error");
          co_return;
        },
        [&](std::exception_ptr, QString) -> QCoro::Task<> {
          co_await QCoro::sleepFor(std::chrono::milliseconds(0));  // a callback that suspends
          callbackDone = true;
        }));
    FAIL() << "expected the body's error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "state error");
  }
  EXPECT_TRUE(callbackDone);
  EXPECT_NO_THROW(run(controller.rethrowing("write", []() -> QCoro::Task<> { co_return; })));
}

TEST_F(ControllerTest, WrappersDestroyWhatTheirBodiesAndCallbacksCaptureOnce) {
  CounterController controller;
  const auto token = std::make_shared<int>(0);
  const QPointer<CounterController> self(&controller);
  EXPECT_EQ(run(controller.outcome<int>("count",
                                        [token, self]() -> QCoro::Task<int> {
                                          co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                                          co_return *token;
                                        })),
            0);
  EXPECT_TRUE(run(controller.succeeded(
      "save", [token, self]() -> QCoro::Task<bool> { co_return self != nullptr; })));
  EXPECT_THROW(run(controller.rethrowing(
                   "write",
                   [token]() -> QCoro::Task<> {
                     throw Refusal("no");
                     co_return;
                   },
                   [token, self](std::exception_ptr, QString) -> QCoro::Task<> { co_return; })),
               Refusal);
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_FALSE(self.isNull());
}

TEST_F(ControllerTest, NothingRunsAfterDisposal) {
  CounterController controller;
  controller.dispose();
  bool ran = false;
  auto body = [&]() -> QCoro::Task<bool> {
    ran = true;
    co_return true;
  };
  EXPECT_EQ(run(controller.outcome<bool>("x", body)), std::nullopt);
  EXPECT_FALSE(run(controller.succeeded("x", body)));
  EXPECT_NO_THROW(run(controller.rethrowing("x", []() -> QCoro::Task<> {
    throw std::runtime_error("never runs");
    co_return;
  })));
  EXPECT_FALSE(ran);
}

TEST_F(ControllerTest, ExpectedFailureIsAWarningNotACrashReport) {
  CounterController controller;
  LogCapture log;
  run(controller.handle("submit", []() -> QCoro::Task<> {
    throw Refusal("letter refused");
    co_return;
  }));
  EXPECT_TRUE(log.matching("error ").isEmpty());
  EXPECT_EQ(log.matching("warning "),
            QStringList{"warning Controller | CounterStateController.submit | letter refused"});
}

TEST_F(ControllerTest, ChangesAndLifecycleAreLoggedWithWhereTheControllerActs) {
  LogCapture log;
  {
    CounterController mail("MailStateController");
    CounterController profile("ProfileStateController");
    mail.set(1);
    mail.set(1);  // equal: no change
    run(mail.handle("refresh", [&]() -> QCoro::Task<> {
      mail.set(2);
      StateControllerBase::DrivenScope driven(profile, mail.runningHandler());
      profile.set(5);
      co_return;
    }));
    profile.set(6);
  }
  const QStringList expected = {
      "verbose6 Controller | MailStateController.new",
      "verbose6 Controller | ProfileStateController.new",
      "verbose1 StateController | MailStateController | CounterState",
      "verbose5 Controller | MailStateController.refresh",
      "verbose1 StateController | MailStateController.refresh | CounterState",
      "verbose1 StateController | ProfileStateController <- MailStateController.refresh | "
      "CounterState",
      "verbose1 StateController | ProfileStateController | CounterState",
      "verbose6 Controller | ProfileStateController.dispose",
      "verbose6 Controller | MailStateController.dispose",
  };
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(ControllerTest, EqualStateEmitsNothing) {
  CounterController controller;
  int changes = 0;
  QObject::connect(&controller, &StateControllerBase::stateChanged, [&] { ++changes; });
  controller.set(3);
  controller.set(3);
  controller.set(4);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(controller.state().value, 4);
}

}  // namespace

#include "state_controller_test.moc"
