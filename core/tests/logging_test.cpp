#include "core/utils/errors/crash_reporter.h"
#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"
#include "tests/support/testing.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;

namespace {

// Out of line, so that its frame is on the stack a report captures.
[[gnu::noinline]] void reportFromACatchSite() {
  try {
    throw std::runtime_error("lost");
  } catch (...) {
    CrashReporter::report(std::current_exception(), {}, QString("test"));
  }
  asm volatile("");  // keeps the call from becoming a tail call
}

TEST(LoggerTest, ListenersReceiveLevelTextAndStack) {
  std::vector<LogMessage> seen;
  const int handle =
      Logger::instance().addListener([&](const LogMessage& m) { seen.push_back(m); });
  logVerbose(9, "clamped");
  logError("[Component] failed", QString("frame #0"));
  Logger::instance().removeListener(handle);
  logInfo("after removal");

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].level, LogLevel::verbose6);
  EXPECT_EQ(seen[1].level, LogLevel::error);
  EXPECT_EQ(seen[1].text, "[Component] failed");
  EXPECT_EQ(seen[1].stack, QString("frame #0"));
  EXPECT_EQ(seen[1].time.timeSpec(), Qt::LocalTime);
}

TEST(LoggerTest, QtOutputIsCapturedAtInfo) {
  captureQtMessages();
  LogCapture log;
  qDebug() << "printed by qDebug";
  qWarning("warned by Qt");
  EXPECT_EQ(log.lines(), (QStringList{"info printed by qDebug", "info warned by Qt"}));
}

TEST(LoggerTest, RedactedKeepsOnlyAPrefixAndTheLength) {
  EXPECT_EQ(redacted("eyJhbGciOiJIUzI1NiJ9.secret"), "eyJh…(27 chars)");
  EXPECT_EQ(redacted("abc"), "…(3 chars)");
  EXPECT_EQ(redacted(""), "<empty>");
}

TEST(CrashReporterTest, ReportIsOneErrorLineWithItsContext) {
  struct Case {
    std::exception_ptr error;
    std::optional<QString> context;
    QString line;
  };
  const Case cases[] = {
      {std::make_exception_ptr(std::runtime_error("disk full")), QString("startup"),
       "error startup | disk full"},
      {std::make_exception_ptr(std::logic_error("field set twice")), std::nullopt,
       "error field set twice"},
      {std::make_exception_ptr(42), QString("startup"),
       "error startup | Unknown error (not an exception)"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    CrashReporter::report(c.error, {}, c.context);
    EXPECT_EQ(log.lines(), QStringList{c.line});
  }
}

TEST(CrashReporterTest, AReportWithoutAStackCarriesTheReportingCaller) {
  std::vector<LogMessage> seen;
  const int handle =
      Logger::instance().addListener([&](const LogMessage& m) { seen.push_back(m); });
  reportFromACatchSite();
  CrashReporter::report(QString("given"), QString("#0 given frame"));
  Logger::instance().removeListener(handle);

  ASSERT_EQ(seen.size(), 2u);
  ASSERT_TRUE(seen[0].stack);
  EXPECT_TRUE(seen[0].stack->startsWith("#0 ")) << seen[0].stack->toStdString();
  EXPECT_TRUE(seen[0].stack->contains("reportFromACatchSite")) << seen[0].stack->toStdString();
  EXPECT_TRUE(seen[0].stack->contains("logging_test.cpp:")) << seen[0].stack->toStdString();
  // The reporter's own frames are left out.
  EXPECT_FALSE(seen[0].stack->section('\n', 0, 0).contains("CrashReporter::report(QString"))
      << seen[0].stack->toStdString();
  EXPECT_EQ(seen[1].stack, QString("#0 given frame"));
}

TEST(StackTraceTest, FramesAreNumberedInnermostFirst) {
  const QStringList frames = currentStack().split('\n');
  ASSERT_GE(frames.size(), 2);
  for (int i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(frames[i].startsWith(QStringLiteral("#%1 ").arg(i))) << frames[i].toStdString();
  }
  EXPECT_TRUE(frames[0].contains("FramesAreNumberedInnermostFirst")) << frames[0].toStdString();
}

}  // namespace
