#include "features/mail/screen/correspondent_actions.h"
#include "core/l10n/app_localizations.h"
#include "features/mail/tests/mail_fixtures.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using lyrette::testing::friendRow;
using lyrette::testing::run;
using lyrette::testing::selfRow;

// The actions' surroundings, recorded: each port answers as the test sets it.
struct RecordedPorts {
  MailState state;
  bool pinAccepted = true;
  bool blockAccepted = true;
  bool confirms = true;
  std::optional<QString> openConversation;
  bool inShell = true;
  bool withLibrary = true;
  QStringList calls;
  QStringList toasts;
  BlockAction reportBlock;

  MailActionPorts ports() {
    MailActionPorts p;
    p.mailState = [this] { return state; };
    p.togglePin = [this](QString id) -> QCoro::Task<bool> {
      calls << "pin " + id;
      co_return pinAccepted;
    };
    p.blockCorrespondent = [this](QString id) -> QCoro::Task<bool> {
      calls << "block " + id;
      co_return blockAccepted;
    };
    p.confirmBlock = [this](QString person) -> QCoro::Task<bool> {
      calls << "confirm " + person;
      co_return confirms;
    };
    p.errorToast = [this](QString text) { toasts << text; };
    p.mounted = [] { return true; };
    p.showReportSheet = [this](ReportTargetKind kind, QString person, QString target,
                               BlockAction block) {
      calls << QStringLiteral("report %1 %2 %3")
                   .arg(kind == ReportTargetKind::user ? "user" : "share", person, target);
      reportBlock = std::move(block);
    };
    if (inShell) {
      p.openConversationId = [this] { return openConversation; };
      p.resetMailSpace = [this] {
        calls << "reset";
        openConversation.reset();
      };
    }
    if (withLibrary) p.refreshLibrary = [this] { calls << "refresh library"; };
    p.catalog = &AppLocalizations::lookup(QLocale(QLocale::English));
    return p;
  }
};

QStringList labelsOf(const QList<ContextMenuAction>& entries) {
  QStringList labels;
  for (const ContextMenuAction& entry : entries)
    labels << entry.label + (entry.destructive ? " (destructive)" : "");
  return labels;
}

TEST(CorrespondentActions, SelfRowAndFriendMenus) {
  RecordedPorts recorded;
  recorded.state.friends = {friendRow("ana", "Ana")};
  int sent = 0;
  const auto self = correspondentActions(recorded.ports(), selfRow(), [&] { ++sent; });
  EXPECT_EQ(labelsOf(self), (QStringList{"Send a track", "Pin"}));
  const auto friendMenu =
      correspondentActions(recorded.ports(), friendRow("ana", "Ana"), [&] { ++sent; });
  EXPECT_EQ(labelsOf(friendMenu),
            (QStringList{"Send a track", "Pin", "Report", "Block (destructive)"}));
  EXPECT_EQ(friendMenu[1].labelKey, "mailPinAction");
  EXPECT_EQ(friendMenu[3].labelKey, "mailBlockAction");
  for (const ContextMenuAction& entry : friendMenu) EXPECT_FALSE(entry.glyph.isEmpty());
  run(friendMenu[0].action());
  EXPECT_EQ(sent, 1);
}

TEST(CorrespondentActions, PinLabelIsReadFromTheCurrentState) {
  RecordedPorts recorded;
  // Pinned a moment ago through another view; the row the menu is built from is older.
  Correspondent stale = friendRow("ana", "Ana");
  recorded.state.friends = {friendRow("ana", "Ana", std::nullopt, /*pinned=*/true)};
  auto entries = correspondentActions(recorded.ports(), stale, {});
  EXPECT_EQ(entries[1].label, "Unpin");
  // A person the state no longer lists: the given row's value.
  recorded.state.friends.clear();
  stale.isPinned = true;
  entries = correspondentActions(recorded.ports(), stale, {});
  EXPECT_EQ(entries[1].label, "Unpin");

  // A refused pin change says so, also when the row has gone meanwhile.
  recorded.state.friends = {friendRow("ana", "Ana")};
  recorded.pinAccepted = false;
  entries = correspondentActions(recorded.ports(), friendRow("ana", "Ana"), {});
  run(entries[1].action());
  EXPECT_EQ(recorded.calls, QStringList{"pin ana"});
  EXPECT_EQ(recorded.toasts, QStringList{"Couldn't change the pin"});
  recorded.pinAccepted = true;
  run(entries[1].action());
  EXPECT_EQ(recorded.toasts.size(), 1);
}

TEST(CorrespondentActions, BlockClosesOnlyThatPersonsConversation) {
  struct Case {
    const char* what;
    std::optional<QString> open;
    bool confirms;
    bool accepted;
    bool inShell;
    bool blocked;
    QStringList calls;
    QStringList toasts;
  };
  const QList<Case> cases{
      {"their conversation open",
       "ana",
       true,
       true,
       true,
       true,
       {"confirm Ana", "block ana", "reset", "refresh library"},
       {}},
      {"another one open",
       "ben",
       true,
       true,
       true,
       true,
       {"confirm Ana", "block ana", "refresh library"},
       {}},
      {"outside the shell",
       "ana",
       true,
       true,
       false,
       true,
       {"confirm Ana", "block ana", "refresh library"},
       {}},
      {"cancelled", "ana", false, true, true, false, {"confirm Ana"}, {}},
      {"refused",
       "ana",
       true,
       false,
       true,
       false,
       {"confirm Ana", "block ana"},
       {"Couldn't block"}},
  };
  for (const Case& c : cases) {
    RecordedPorts recorded;
    recorded.openConversation = c.open;
    recorded.confirms = c.confirms;
    recorded.blockAccepted = c.accepted;
    recorded.inShell = c.inShell;
    EXPECT_EQ(run(blockCorrespondent(recorded.ports(), "ana", "Ana")), c.blocked) << c.what;
    EXPECT_EQ(recorded.calls, c.calls) << c.what;
    EXPECT_EQ(recorded.toasts, c.toasts) << c.what;
  }

  // The menu's block entry does the same.
  RecordedPorts recorded;
  recorded.withLibrary = false;
  const auto entries = correspondentActions(recorded.ports(), friendRow("ana", "Ana"), {});
  run(entries[3].action());
  EXPECT_EQ(recorded.calls, (QStringList{"confirm Ana", "block ana"}));
}

TEST(CorrespondentActions, ReportOffersToBlockThePerson) {
  RecordedPorts recorded;
  Correspondent ana = friendRow("ana");
  ana.name.clear();
  ana.username = QStringLiteral("ana_b");
  const auto entries = correspondentActions(recorded.ports(), ana, {});
  run(entries[2].action());
  EXPECT_EQ(recorded.calls, QStringList{"report user ana_b ana"});
  ASSERT_TRUE(recorded.reportBlock);
  EXPECT_TRUE(run(recorded.reportBlock()));
  EXPECT_EQ(recorded.calls, (QStringList{"report user ana_b ana", "confirm ana_b", "block ana",
                                         "refresh library"}));

  // A letter's report without a person to block offers no blocking.
  RecordedPorts letter;
  run(reportAction(letter.ports(), ReportTargetKind::share, std::nullopt, "Ana", "s1").action());
  EXPECT_EQ(letter.calls, QStringList{"report share Ana s1"});
  EXPECT_FALSE(letter.reportBlock);
}

}  // namespace
}  // namespace lyrette
