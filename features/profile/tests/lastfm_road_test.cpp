// The Last.fm connection road through the scope the profile space mounts: the page's actions,
// the completions asked for on every return to the app while an approval is awaited, and the
// toasts the page shows, against a loopback server on a manual clock.

#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/media/media_opener.h"
#include "features/profile/controllers/lastfm_scope.h"
#include "features/profile/tests/lastfm_test_routes.h"
#include "features/profile/tests/page_scope_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace lyrette;
using lyrette::testing::kLastfmComplete;
using lyrette::testing::kLastfmConnection;
using lyrette::testing::kLastfmDisconnect;
using lyrette::testing::kLastfmStart;
using lyrette::testing::run;

namespace {

class LastfmRoadTest : public lyrette::testing::PageScopeFixture {
 protected:
  LastfmRoadTest() {
    previousLauncher = MediaOpener::setLauncher([this](const QUrl& url) {
      opened << url;
      return browserOpens;
    });
  }
  ~LastfmRoadTest() override {
    delete scope;
    MediaOpener::setLauncher(previousLauncher);
  }

  // Mounts the profile space's scope, with the page inside it.
  void mount() {
    scope = new LastfmScope();
    scope->setParentItem(toasts);
    page = new QQuickItem(scope);
  }

  LastfmScope* scope = nullptr;
  QQuickItem* page = nullptr;
  UrlLauncher previousLauncher;
  QList<QUrl> opened;
  bool browserOpens = true;
};

TEST_F(LastfmRoadTest, TheRoadStepByStep) {
  enum class Act { mount, resume, connect, check, cancel, disconnect, copyLink };
  struct Step {
    Act act;
    Answer complete;  // what the completion answers from this step on (status 0: as before)
    LastfmPhase after;
    int completions;                                       // completion requests so far
    QString (AppLocalizations::*toast)() const = nullptr;  // the toast this step shows
  };
  struct Case {
    const char* name;
    bool storedAwaiting;
    QByteArray approvalPage;
    bool browserOpens;
    QList<Step> steps;
    bool expired;
    int pagesOpened;
  };
  const QByteArray web = R"({"authUrl":"https://www.last.fm/api/auth?token=road-token"})";
  const Answer pending{409, problem(409, "LASTFM_AUTH_PENDING")};
  const Answer expired{410, problem(410, "LASTFM_AUTH_EXPIRED")};
  const Answer notStarted{409, problem(409, "LASTFM_AUTH_NOT_STARTED")};
  const Answer broken{400, problem(400, "BAD_REQUEST")};
  const Answer connected{200, R"({"connected":true,"username":"ann_fm"})"};
  const Answer same{0, {}};  // the completion answers as before
  using P = LastfmPhase;
  const Case cases[] = {
      {"connect, a return while pending, a return that completes",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, pending, P::awaiting, 0},
        {Act::resume, same, P::awaiting, 1},
        {Act::resume, connected, P::connected, 2},
        // Connected: a return to the app asks nothing more.
        {Act::resume, same, P::connected, 2}},
       false,
       1},
      {"Check while pending says so; the next completes",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, pending, P::awaiting, 0},
        {Act::check, same, P::awaiting, 1, &AppLocalizations::profileLastfmStillWaiting},
        {Act::check, connected, P::connected, 2}},
       false,
       1},
      {"a return without an awaited approval asks nothing",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0}, {Act::resume, connected, P::invitation, 0}},
       false,
       0},
      {"cancelled: no completion follows",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, connected, P::awaiting, 0},
        {Act::cancel, same, P::invitation, 0},
        {Act::resume, same, P::invitation, 0}},
       false,
       1},
      {"the approval expired",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, expired, P::awaiting, 0},
        {Act::resume, same, P::invitation, 1}},
       true,
       1},
      {"a failed completion keeps waiting; Check shows the error",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, broken, P::awaiting, 0},
        {Act::resume, same, P::awaiting, 1},
        {Act::check, same, P::awaiting, 2, &AppLocalizations::profileLastfmError},
        {Act::resume, connected, P::connected, 3}},
       false,
       1},
      {"awaited before a restart: completed right after the first load",
       true,
       web,
       true,
       {{Act::mount, connected, P::connected, 1}},
       false,
       0},
      {"awaited before a restart, unknown to the server",
       true,
       web,
       true,
       {{Act::mount, notStarted, P::invitation, 1}},
       true,
       0},
      {"an http approval page is refused unopened",
       false,
       R"({"authUrl":"http://www.last.fm/api/auth?token=road-token"})",
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, connected, P::invitation, 0, &AppLocalizations::profileLastfmError},
        {Act::resume, same, P::invitation, 0}},
       false,
       0},
      {"a file approval page is refused unopened",
       false,
       R"({"authUrl":"file:///home/ann/.ssh/id_ed25519?token=road-token"})",
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, connected, P::invitation, 0, &AppLocalizations::profileLastfmError}},
       false,
       0},
      {"a browser that does not open",
       false,
       web,
       false,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, connected, P::invitation, 0, &AppLocalizations::profileLastfmOpenFailed},
        {Act::resume, same, P::invitation, 0}},
       false,
       1},
      {"a browser that does not open: the page's link copied instead, then awaited",
       false,
       web,
       false,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, pending, P::invitation, 0, &AppLocalizations::profileLastfmOpenFailed},
        {Act::copyLink, same, P::awaiting, 0},
        {Act::resume, connected, P::connected, 1}},
       false,
       1},
      {"disconnect returns to the invitation",
       false,
       web,
       true,
       {{Act::mount, same, P::invitation, 0},
        {Act::connect, connected, P::awaiting, 0},
        {Act::check, same, P::connected, 1},
        {Act::disconnect, same, P::invitation, 1}},
       false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete scope;
    scope = nullptr;
    const int completionsBefore = requestsTo(kLastfmComplete);
    opened.clear();
    shownToasts.clear();
    browserOpens = c.browserOpens;
    ASSERT_TRUE(run(preferences->setBool("lastfm.awaiting", c.storedAwaiting)));
    answers.clear();
    answers[kLastfmConnection] = {200, R"({"connected":false})"};
    answers[kLastfmStart] = {200, c.approvalPage};
    answers[kLastfmDisconnect] = {204, {}};
    for (const Step& step : c.steps) {
      if (step.complete.status != 0) answers[kLastfmComplete] = step.complete;
      const int toastsBefore = int(shownToasts.size());
      switch (step.act) {
        case Act::mount:
          mount();
          break;
        case Act::resume:
          Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
          break;
        case Act::connect:
          scope->connectFrom(page);
          break;
        case Act::check:
          scope->checkFrom(page);
          break;
        case Act::cancel:
          scope->startCancel();
          break;
        case Act::disconnect:
          scope->disconnectFrom(page);
          break;
        case Act::copyLink: {
          // The failure toast's own button.
          Toaster* toaster = toasts->toaster();
          ASSERT_GT(toaster->count(), 0);
          const QModelIndex last = toaster->index(toaster->count() - 1);
          EXPECT_EQ(last.data(Toaster::actionLabelRole).toString(),
                    LocaleScope::catalogOf(page).commonCopyLink());
          toaster->activate(last.data(Toaster::idRole).toInt());
          EXPECT_EQ(QGuiApplication::clipboard()->text(),
                    "https://www.last.fm/api/auth?token=road-token");
          break;
        }
      }
      const QString toast = step.toast ? (LocaleScope::catalogOf(page).*step.toast)() : QString();
      const bool reached = settle([&] {
        const LastfmState now = scope->state();
        return !now.busy() && now.phase() == step.after &&
               requestsTo(kLastfmComplete) - completionsBefore == step.completions &&
               shownToasts.size() == toastsBefore + (step.toast ? 1 : 0);
      });
      EXPECT_TRUE(reached) << "after step " << int(step.act) << ": phase "
                           << scope->state().phaseName().toStdString() << ", "
                           << requestsTo(kLastfmComplete) - completionsBefore
                           << " completions, toasts " << shownToasts.join(" | ").toStdString();
      if (step.toast && shownToasts.size() > toastsBefore) {
        EXPECT_EQ(shownToasts.at(toastsBefore), toast);
      }
    }
    EXPECT_EQ(scope->state().expired, c.expired);
    EXPECT_EQ(opened.size(), c.pagesOpened);
    for (const QUrl& url : opened) EXPECT_EQ(url.scheme(), "https");
    // The stored wait mirrors the state, so a restart resumes exactly this road.
    EXPECT_TRUE(settle([&] {
      return preferences->getBool("lastfm.awaiting").value_or(false) == scope->state().awaiting;
    }));
  }
}

}  // namespace
