// The invites in the real app on the mock backend, signed in on the "lived" world: a user
// makes an invite for three people with a label, finds it in "My invites", shows its QR code
// (which a phone's decoder reads back) and revokes it; an invite link handed to the running
// app brings the welcome card, and accepting it puts the new friend in Mail.

#include "core/app/links/link_intake.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"
#include "features/invites/screen/invites_sheet.h"
#include "features/invites/screen/limit_dial_model.h"
#include "features/invites/tests/qr_decode.h"
#include "features/invites/views/invite_qr_code.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/shell/controllers/shell_scopes.h"
#include "tests/support/frame_waits.h"
#include "tests/support/mock_app.h"
#include "tests/support/sheet_items.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::run;

namespace {

struct Journey : lyrette::testing::MockApp {
  Journey()
      : MockApp([](PreferenceStore& store) {
          run(store.setBool("mock.session", true));
          run(store.setString("app.scenario", "lived"));
        }) {}

  QQuickWindow& window() { return *host.root()->window(); }
  MockWorld& world() { return dependencies().scenario.get()->world(); }

  bool shellReady() {
    window().resize(800, 900);
    auto* profile = qobject_cast<ProfileScope*>(find("profileScope"));
    if (!QTest::qWaitFor([&] { return profile && profile->state().signedIn(); }) ||
        !QTest::qWaitFor([&] { return find("shellBackRule") != nullptr; })) {
      return false;
    }
    window().requestActivate();
    return QTest::qWaitForWindowActive(&window());
  }

  // The topmost sheet's item of that name (cards of the same kind may be stacked).
  QQuickItem* card(const QString& name) {
    return lyrette::testing::onTopSheet(find("shellBackRule"), name);
  }
  int sheets() {
    SheetStack* stack = SheetStack::of(find("shellBackRule"));
    return stack ? stack->depth() : -1;
  }

  // Clicks the item once its sheet has settled in the window.
  void click(QQuickItem* item, QPointF at = {-1, -1}) {
    QVERIFY(item);
    if (at.x() < 0) at = QPointF(item->width() / 2, item->height() / 2);
    const std::optional<QPointF> still = lyrette::testing::waitUntilStill(item, at);
    QVERIFY(still);
    QTest::mouseClick(&window(), Qt::LeftButton, {}, still->toPoint());
  }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
  }

  QStringList toasts() {
    QStringList texts;
    for (auto* scope : host.root()->window()->contentItem()->findChildren<ToasterScope*>()) {
      Toaster* toaster = scope->toaster();
      for (int row = 0; row < toaster->rowCount(); ++row) {
        texts << toaster->data(toaster->index(row), Toaster::textRole).toString();
      }
    }
    return texts;
  }
};

}  // namespace

class InvitesJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void createFindShowAndRevokeAnInvite() {
    Journey app;
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    const int invitesBefore = int(app.world().pendingInvites().size());

    openInvitesSheet(app.find("shellBackRule"));
    QTRY_VERIFY(app.card("invitesHomeCard"));
    app.click(app.card("inviteFlowInvite"));
    QTRY_VERIFY(app.card("inviteCreateCard"));

    // Two slots to the right of the centre: 3.
    QQuickItem* dial = app.card("inviteLimitDial");
    QTRY_VERIFY(dial->width() > 200);
    app.click(dial, QPointF(dial->width() / 2 + 96, 24));
    QQuickItem* create = app.card("inviteCreateCard");
    QTRY_COMPARE(create->property("limit").toInt(), 3);
    auto* wheel = dial->findChild<LimitDialModel*>();
    QVERIFY(wheel);
    QCOMPARE(wheel->clicks(), 0);  // a tap animates without clicks

    app.click(app.card("inviteLabel"));
    app.type("  For Sam ");
    app.click(app.card("inviteCreate"));
    QTRY_COMPARE(app.sheets(), 0);  // every invites sheet closed
    QTRY_COMPARE(int(app.world().pendingInvites().size()), invitesBefore + 1);
    const PendingInvite made = app.world().pendingInvites().last();
    QCOMPARE(made.label, std::optional<QString>("For Sam"));
    QCOMPARE(made.usageLimit, std::optional<int>(3));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), made.link);
    QTRY_VERIFY(app.toasts().contains("Link copied"));

    // "My invites" lists it; its card shows the limit.
    openInvitesSheet(app.find("shellBackRule"));
    QTRY_VERIFY(app.card("inviteFlowInvites") && app.card("inviteFlowInvites")->isVisible());
    app.click(app.card("inviteFlowInvites"));
    QTRY_VERIFY(app.card("inviteLinksCard"));
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = app.card("inviteRow")));
    QList<QQuickItem*> rows;
    for (QQuickItem* child : row->parentItem()->childItems()) {
      if (child->objectName() == "inviteRow") rows << child;
    }
    QCOMPARE(rows.size(), invitesBefore + 1);
    app.click(rows.last());
    QTRY_VERIFY(app.card("inviteLinkCard"));
    QTRY_COMPARE(app.card("inviteLimitText")->property("text").toString(), "3 people");
    QCOMPARE(app.card("inviteLinkCard")->property("title").toString(), "For Sam");

    // Its QR code, read back from the window by an independent decoder.
    app.click(app.card("inviteQr"));
    QTRY_VERIFY(app.card("inviteQrCard"));
    auto* code = qobject_cast<InviteQrCode*>(app.card("inviteQrCode"));
    QVERIFY(code && code->encoded());
    QTRY_VERIFY(code->width() >= 200);
    QVERIFY(lyrette::testing::waitUntilStillAndWhole(code));
    const QRectF box = code->mapRectToScene(QRectF(0, 0, code->width(), code->height()));
    const QImage shot =
        app.window().grabWindow().copy(box.toAlignedRect().adjusted(-12, -12, 12, 12));
    QCOMPARE(lyrette::testing::decode(shot), QStringList{made.link});
    QVERIFY(app.card("inviteQrHost")->isVisible());

    // Back to the link card, and revoke it.
    app.click(findItem(app.card("inviteQrCard"), "sheetBack"));
    QTRY_VERIFY(!app.card("inviteQrCard"));
    app.click(app.card("inviteRevoke"));
    QTRY_VERIFY(app.card("inviteRevokeConfirmButton"));
    app.click(app.card("inviteRevokeConfirmButton"));
    QTRY_VERIFY(!app.card("inviteLinkCard"));
    QTRY_COMPARE(int(app.world().pendingInvites().size()), invitesBefore);
    QVERIFY(app.card("inviteLinksCard"));
    if (invitesBefore == 0) QTRY_VERIFY(app.card("invitesEmpty")->isVisible());
  }

  void aLinkOpenedWhileTheAppRunsWelcomesAndBefriends() {
    Journey app;
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    const MockJoiner joiner = app.world().inviteJoinerPool().first();
    QVERIFY(!app.world().isFriend(joiner.id));

    // What a second `lyrette lyrette://i/<token>` hands to the running one.
    app.dependencies().links.get()->offer(QUrl("lyrette://i/from-a-new-friend"));
    QTRY_VERIFY(app.card("inviteWelcomeCard"));
    QVERIFY(app.card("inviteWelcomeTitle")->property("text").toString().endsWith(" invites you"));
    app.click(app.card("inviteWelcomeAccept"));

    QTRY_VERIFY(app.world().isFriend(joiner.id));
    QTRY_COMPARE(BottomBarScope::maybeOf(app.find("shellBackRule"))->tab(), ShellTab::mail);
    auto inMail = [&] {
      const QList<Correspondent> friends = MailScope::stateOf(app.find("shellBackRule")).friends;
      return std::any_of(friends.begin(), friends.end(),
                         [&](const Correspondent& c) { return c.id == joiner.id; });
    };
    QTRY_VERIFY(inMail());
    QTRY_COMPARE(app.sheets(), 0);
  }

  void doorsOpenOverTheHomeCardAndAPastedSentenceIsAccepted() {
    Journey app;
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());

    // The create door: the home card with the create card over it; back reveals the home card.
    openInvitesSheet(app.find("shellBackRule"), InviteDoor::create);
    QTRY_VERIFY(app.card("inviteCreateCard"));
    QCOMPARE(app.sheets(), 2);
    app.click(findItem(app.card("inviteCreateCard"), "sheetBack"));
    QTRY_COMPARE(app.sheets(), 1);
    QTRY_VERIFY(!app.card("inviteCreateCard"));
    QVERIFY(app.card("invitesHomeCard"));
    app.click(app.card("inviteFlowInvited"));
    QTRY_VERIFY(app.card("inviteAcceptCard"));

    // No link in the clipboard: a notice, and the cards stay.
    QGuiApplication::clipboard()->setText("see you at eight");
    app.click(app.card("invitePaste"));
    QTRY_VERIFY(app.toasts().contains(
        "No invite link in the clipboard. Copy your friend's link and try again."));
    QCOMPARE(app.sheets(), 2);

    // A sentence with a link: the welcome card over the accept card, then every sheet closes.
    const MockJoiner joiner = app.world().inviteJoinerPool().first();
    QGuiApplication::clipboard()->setText("Join me here: lyrette://i/pasted-token, it's fun!");
    app.click(app.card("invitePaste"));
    QTRY_VERIFY(app.card("inviteWelcomeCard"));
    QCOMPARE(app.sheets(), 3);
    app.click(app.card("inviteWelcomeAccept"));
    QTRY_VERIFY(app.world().isFriend(joiner.id));
    QTRY_COMPARE(app.sheets(), 0);
    QTRY_COMPARE(BottomBarScope::maybeOf(app.find("shellBackRule"))->tab(), ShellTab::mail);
  }
};

QTEST_MAIN(InvitesJourneyTest)
#include "invites_journey_test.moc"
