// The program as a user runs it: started signed in on the mock environment, every tab and a
// settings page visited by keyboard, then closed. Its status must be 0 and its standard error
// only the usual log, whichever way the window goes.

#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xcb/xcb.h>

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

using lyrette::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

// A sanitized program starts and draws several times slower.
constexpr auto patience = 120s;

QString runTool(const QString& program, const QStringList& arguments, int waitMs = 30'000) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(waitMs)) return {};
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

void xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(tool.waitForFinished(30'000)) << arguments.join(' ').toStdString();
  ASSERT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString();
}

xcb_atom_t atomOf(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// What a desktop's close (a title bar's button, Alt+F4, a task bar) asks of a window.
void requestClose(xcb_window_t window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(connection));
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atomOf(connection, "WM_PROTOCOLS");
  message.data.data32[0] = atomOf(connection, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                         reinterpret_cast<const char*>(&message)));
  EXPECT_EQ(error, nullptr);
  std::free(error);
  xcb_disconnect(connection);
}

// One run of the program in a profile of its own, its standard error kept as it comes.
class ProgramRun {
 public:
  // silentResolver: host names are never answered (see silent_resolver.cpp).
  explicit ProgramRun(bool silentResolver = false) {
    const QString config = profile.filePath(QStringLiteral("config/lyrette"));
    QDir().mkpath(config);
    QDir().mkpath(profile.filePath(QStringLiteral("run")));
    QFile::setPermissions(profile.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile preferences(config + QStringLiteral("/preferences.json"));
    preferences.open(QIODevice::WriteOnly);
    // As `make run` seeds it, signed in on the mock gateway.
    preferences.write(R"({"app.environment": "mock", "mock.session": true})");
    preferences.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"CONFIG", "DATA", "CACHE"}) {
      environment.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(folder)),
                         profile.filePath(QString::fromLatin1(folder).toLower()));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), profile.filePath(QStringLiteral("run")));
    QStringList preloads;
    if (silentResolver) {
      preloads << qEnvironmentVariable("LYRETTE_SILENT_RESOLVER");
      environment.insert(QStringLiteral("LYRETTE_SILENT_RESOLVER_MARK"), lookupsHeld());
    }
    // A sanitized build's preload, for the program only: the sanitizer's own library comes
    // after it, which its start-up check would otherwise refuse.
    if (const QString preload = qEnvironmentVariable("LYRETTE_APP_PRELOAD"); !preload.isEmpty()) {
      preloads << preload;
      environment.insert(QStringLiteral("ASAN_OPTIONS"),
                         environment.value(QStringLiteral("ASAN_OPTIONS")) +
                             QStringLiteral(":verify_asan_link_order=0"));
    }
    if (!preloads.isEmpty()) environment.insert(QStringLiteral("LD_PRELOAD"), preloads.join(':'));
    program.setProcessEnvironment(environment);
    QObject::connect(&program, &QProcess::readyReadStandardError,
                     [this] { log += QString::fromUtf8(program.readAllStandardError()); });
    program.start(qEnvironmentVariable("LYRETTE_APP_PATH"), {});
  }
  ~ProgramRun() {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  }

  // Every thread's stack of the running program, where gdb is installed: where an end is held.
  QString backtrace() const {
    return runTool(
        QStringLiteral("gdb"),
        {"-p", QString::number(program.processId()), "-batch", "-ex", "thread apply all bt"},
        120'000);
  }

  // The file of the host names whose lookups the silent resolver holds.
  QString lookupsHeld() const { return profile.filePath(QStringLiteral("lookups-held")); }

  bool logged(const QString& text, std::chrono::milliseconds within = patience) {
    return waitUntil([&] { return log.contains(text); }, within);
  }

  // Presses the keys until the log shows text: a slow start may not take the first presses.
  bool pressedUntil(const QStringList& keys, const QString& text) {
    for (int attempt = 0; attempt < 12; ++attempt) {
      xdotool(QStringList{"key", "--delay", "100"} + keys);
      if (logged(text, 10s)) return true;
    }
    return false;
  }

  // The program ended by itself, with status 0, its standard error only log records (no QML
  // error), and the window's graphics kept their compiled programs for the next start.
  void expectAnEndAsAUsersClose() {
    ASSERT_TRUE(waitUntil([&] { return program.state() == QProcess::NotRunning; }, patience));
    log += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log.right(2000).toStdString();
    static const QRegularExpression record(
        QStringLiteral("\\A\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (warning|info|debug|verbose\\d) "));
    static const QRegularExpression qmlError(QStringLiteral("\\.qml:\\d+|TypeError"));
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
      EXPECT_TRUE(record.match(line).hasMatch()) << line.toStdString();
      EXPECT_FALSE(qmlError.match(line).hasMatch()) << line.toStdString();
    }
    EXPECT_GT(QFileInfo(profile.filePath(QStringLiteral("cache/lyrette/pipelines.cache"))).size(),
              0);
  }

  QTemporaryDir profile;
  QProcess program;
  QString log;
};

// The payloads of the drafts kept in the cache database.
QStringList draftsIn(const QString& database) {
  QStringList payloads;
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(database).constData(), &connection, SQLITE_OPEN_READONLY,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT payload FROM draft_entries", -1, &statement,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        payloads << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(connection);
  return payloads;
}

struct Way {
  const char* name;
  std::function<void(xcb_window_t)> close;
};

TEST(ProgramExitTest, EndsWithStatusZeroAndOnlyItsLogWhicheverWayTheWindowCloses) {
  const Way ways[] = {
      // The window's own close button, at the end of its caption (the window is 1024 wide).
      {"close button",
       [](xcb_window_t) {
         xdotool({"mousemove", "1000", "27", "click", "1"});
       }},
      {"desktop close", requestClose},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ProgramRun run;
    ASSERT_TRUE(run.program.waitForStarted());
    ASSERT_TRUE(run.logged(QStringLiteral("[MailStateController] Loaded")))
        << run.log.toStdString();
    const QString found =
        runTool(QStringLiteral("xdotool"),
                {"search", "--sync", "--onlyvisible", "--pid",
                 QString::number(run.program.processId()), "--name", "^Lyrette$"});
    const xcb_window_t window = found.section('\n', 0, 0).toUInt();
    ASSERT_NE(window, 0u) << found.toStdString();
    // The keyboard follows the pointer on a server without a window manager.
    xdotool({"mousemove", "512", "360"});
    ASSERT_TRUE(run.pressedUntil({"ctrl+1", "ctrl+2"}, "[MailStateController] Visit began"));
    // The profile tab, then its blocked-people page, five rows down.
    ASSERT_TRUE(run.pressedUntil({"ctrl+3", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"},
                                 "BlockedStateController.new"));
    ASSERT_TRUE(run.logged(QStringLiteral("GET /mail/v1/blocks -> 200")));
    // Back, and up to the first row: the Account page, which the window closes over.
    xdotool({"key", "--delay", "300", "Escape", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
             "shift+Tab", "Return"});

    way.close(window);
    run.expectAnEndAsAUsersClose();
  }
}

// A name server gone quiet: the lookup of a picture's host is still under way as the window
// closes, and never ends. The toolkit cannot stop a lookup, and its end of the application
// waits for every one under way; the program must end all the same, and as a close does.
TEST(ProgramExitTest, ALookupThatNeverAnswersHoldsNoExit) {
  ProgramRun run(true);
  ASSERT_TRUE(run.program.waitForStarted());
  ASSERT_TRUE(run.logged(QStringLiteral("[MailStateController] Loaded"))) << run.log.toStdString();
  // The library's pictures are on remote hosts.
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(run.lookupsHeld()); }, patience));
  const QString found = runTool(QStringLiteral("xdotool"),
                                {"search", "--sync", "--onlyvisible", "--pid",
                                 QString::number(run.program.processId()), "--name", "^Lyrette$"});
  const xcb_window_t window = found.section('\n', 0, 0).toUInt();
  ASSERT_NE(window, 0u) << found.toStdString();
  requestClose(window);
  // A held exit is for ever here; an end that comes is well within this.
  ASSERT_TRUE(waitUntil([&] { return run.program.state() == QProcess::NotRunning; }, 30s))
      << run.log.toStdString() << run.backtrace().toStdString();
  run.expectAnEndAsAUsersClose();
}

// A desktop's logout or kill (SIGTERM), Ctrl+C in a terminal (SIGINT) and the terminal going
// (SIGHUP) end the program as closing its window does: a letter being written is kept as a
// draft though its own save has not come yet, the caches are written, and the status is 0.
TEST(ProgramExitTest, ASignalToEndClosesAsTheWindowDoes) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ProgramRun run;
    ASSERT_TRUE(run.program.waitForStarted());
    ASSERT_TRUE(run.logged(QStringLiteral("[MailStateController] Loaded")))
        << run.log.toStdString();
    xdotool({"mousemove", "512", "360"});
    // A new letter, addressed to Sam: its draft is saved 400 ms after that change, which the
    // signal comes before.
    ASSERT_TRUE(run.pressedUntil({"ctrl+n"}, "[ComposerStateController] References loaded"));
    const QString changed = QStringLiteral("StateController | ComposerStateController | ");
    const auto changes = [&] { return run.log.count(changed); };
    const qsizetype before = changes();
    xdotool({"type", "--delay", "50", "@sa"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return changes() > before; }, patience));
    ::kill(pid_t(run.program.processId()), signal);
    run.expectAnEndAsAUsersClose();
    EXPECT_TRUE(run.logged(QStringLiteral("[QuitSignals] "), std::chrono::milliseconds(0)));
    const QStringList drafts =
        draftsIn(run.profile.filePath(QStringLiteral("data/lyrette/network_cache.sqlite")));
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_TRUE(drafts.first().contains(QStringLiteral("\"recipientIds\":[\"user-sam\"]")))
        << drafts.first().toStdString();
  }
}

}  // namespace
