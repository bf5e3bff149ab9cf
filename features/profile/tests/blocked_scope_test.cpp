// The Blocked page's Unblock button through its scope: what each outcome leaves on the page,
// in the toasts and in the log.

#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/logging/logger.h"
#include "features/profile/controllers/blocked_state_controller.h"
#include "features/profile/tests/page_scope_fixture.h"

#include <QPointer>
#include <QSignalSpy>

using namespace lyrette;
using lyrette::testing::run;

namespace {

class BlockedScopeTest : public lyrette::testing::PageScopeFixture {
 protected:
  BlockedScopeTest() {
    logHandle = Logger::instance().addListener([this](const LogMessage& m) {
      if (m.text.startsWith("[Blocked]")) warnings << m.text;
    });
  }
  ~BlockedScopeTest() override {
    delete scope;
    Logger::instance().removeListener(logHandle);
  }

  QStringList ids() const {
    QStringList list;
    for (const BlockedUser& person : scope->state().blocked.value_or(QList<BlockedUser>{}))
      list << person.id;
    return list;
  }

  BlockedScope* scope = nullptr;
  QStringList warnings;
  int logHandle = 0;
};

TEST_F(BlockedScopeTest, UnblockOutcomes) {
  const QByteArray blocks = "GET /api/mail/v1/blocks";
  const QByteArray unblockAnn = "DELETE /api/mail/v1/blocks/u1";
  struct Case {
    const char* name;
    QString id;
    Answer answer;  // status 0: held until the page has closed, then refused
    int presses;
    QStringList left;
    bool toast;
    bool warning;
    int requests;
  };
  const Answer refused{403, problem(403, "FORBIDDEN")};
  const Case cases[] = {
      {"confirmed", "u1", {204, {}}, 1, {"u2"}, false, false, 1},
      {"pressed twice while under way", "u1", {204, {}}, 2, {"u2"}, false, false, 1},
      {"refused: the row stays and can be pressed again",
       "u1",
       refused,
       1,
       {"u1", "u2"},
       true,
       true,
       1},
      {"no longer listed: nothing is sent", "gone", refused, 1, {"u1", "u2"}, false, false, 0},
      {"refused after the page closed: no toast", "u1", {0, {}}, 1, {"u1", "u2"}, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete scope;
    const int requestsBefore = requestsTo(unblockAnn);
    shownToasts.clear();
    warnings.clear();
    held.clear();
    answers[blocks] = {200, R"({"items":[
      {"id":"u1","username":"ann","name":"Ann","blockedAt":"2026-03-01T10:00:00Z"},
      {"id":"u2","username":"bo","name":"Bo","blockedAt":"2026-03-02T10:00:00Z"}]})"};
    if (c.answer.status == 0) {
      held.insert(unblockAnn);
    } else {
      answers[unblockAnn] = c.answer;
    }
    scope = new BlockedScope();
    scope->setParentItem(toasts);
    QPointer<QQuickItem> page = new QQuickItem(scope);
    ASSERT_TRUE(settle([&] { return scope->state().view() == "list"; }));

    for (int press = 0; press < c.presses; ++press) scope->unblockFrom(page, c.id);
    // The button is disabled at once, before anything is sent.
    EXPECT_TRUE(scope->state().unblocking.contains(c.id));
    if (c.answer.status == 0) {
      auto exchange = heldExchange(unblockAnn);
      delete page;
      exchange->respond(403, problem(403, "FORBIDDEN"), json());
    }
    ASSERT_TRUE(settle([&] {
      return scope->state().unblocking.isEmpty() && warnings.size() == (c.warning ? 1 : 0) &&
             shownToasts.size() == (c.toast ? 1 : 0);
    })) << warnings.join(" | ").toStdString()
        << shownToasts.join(" | ").toStdString();
    EXPECT_EQ(ids(), c.left);
    EXPECT_EQ(requestsTo(unblockAnn) - requestsBefore, c.requests);
    if (c.toast) {
      EXPECT_EQ(shownToasts.value(0), LocaleScope::catalogOf(toasts).profileUnblockError());
    }
    if (c.warning) {
      EXPECT_TRUE(warnings.value(0).startsWith("[Blocked] Failed to unblock " + c.id + ": "))
          << warnings.value(0).toStdString();
    }
    // An unblock never sets the page's error.
    EXPECT_FALSE(scope->state().error);
  }
  // Both refusals reach the controllers' observer.
  EXPECT_EQ(recorder.errors.filter("BlockedStateController").size(), 2);
}

TEST_F(BlockedScopeTest, TheListChangesOneRowAtATime) {
  answers["GET /api/mail/v1/blocks"] = {200, R"({"items":[
    {"id":"u1","username":"ann","name":"Ann","blockedAt":"2026-03-01T10:00:00Z"},
    {"id":"u2","username":"bo","name":"","blockedAt":"2026-03-02T10:00:00Z"}]})"};
  answers["DELETE /api/mail/v1/blocks/u1"] = {204, {}};
  scope = new BlockedScope();
  scope->setParentItem(toasts);
  BlockedRowsModel* rows = scope->rows();
  ASSERT_TRUE(settle([&] { return rows->count() == 2; }));
  const auto role = [&](int row, const char* name) {
    return rows->data(rows->index(row), rows->roleNames().key(name));
  };
  EXPECT_EQ(role(0, "title"), "Ann");
  EXPECT_EQ(role(0, "subtitle"), "@ann");
  EXPECT_EQ(role(1, "title"), "bo");
  EXPECT_EQ(role(1, "subtitle"), "");

  QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
  QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
  QSignalSpy removals(rows, &QAbstractItemModel::rowsRemoved);
  scope->unblockFrom(scope, "u1");
  // The pressed row turns busy alone; confirmed, it leaves and the other row stays.
  ASSERT_TRUE(settle([&] { return !changes.isEmpty(); }));
  EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 0);
  EXPECT_EQ(changes.first().at(1).toModelIndex().row(), 0);
  EXPECT_TRUE(role(0, "unblocking").toBool());
  ASSERT_TRUE(settle([&] { return rows->count() == 1; }));
  EXPECT_EQ(removals.size(), 1);
  EXPECT_EQ(role(0, "title"), "bo");
  EXPECT_TRUE(resets.isEmpty());
}

}  // namespace
