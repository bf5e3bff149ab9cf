// The mail tab of the real app on the mock environment, signed in on the "lived" scenario: the
// list of correspondents, the search field and the search command, opening a conversation,
// visits, the notification offer, pinning and blocking, each row found by the name assistive
// technology reads for it.

#include "core/app/push/push_scope.h"
#include "core/widgets/search/search_pill_face.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/shell/navigation/routes.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/context_menu_rows.h"
#include "tests/support/frame_waits.h"
#include "tests/support/sheet_items.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

using namespace lyrette::testing;

struct MailListJourney : MailJourney {
  // The item of that name on the topmost sheet that holds one, or null.
  QQuickItem* onSheet(const QString& name) { return lyrette::testing::onTopSheet(shell(), name); }

  enum class Opening { rightClick, menuKey };

  // Opens the row's context menu and chooses the entry named label.
  bool runRowAction(const Correspondent& row, const QString& label,
                    Opening opening = Opening::menuKey) {
    QQuickItem* item = nullptr;
    if (!QTest::qWaitFor([&] { return (item = rowNamed(host.root(), shownName(row))); })) {
      qWarning() << "no row named" << shownName(row);
      return false;
    }
    if (opening == Opening::rightClick) {
      QTest::mouseClick(&window(), Qt::RightButton, {}, centreOf(item));
    } else {
      item->forceActiveFocus(Qt::TabFocusReason);
      QTest::keyClick(&window(), Qt::Key_Menu);
    }
    return chooseMenuRow(window(), label);
  }
};

}  // namespace

class MailScreenJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void listsSearchesAndOpens() {
    MailListJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    auto* spaces = ShellSpacesScope::maybeOf(app.shell());
    QVERIFY(spaces);
    // The page replaced the empty one; the first rows are on screen by name, self row first.
    QVERIFY(app.find("mailListPage"));
    QVERIFY(app.find("selfRow")->isVisible());
    const QList<Correspondent> order = [&] {
      QList<Correspondent> rows = app.mail().pinned();
      rows << app.mail().living();
      return rows;
    }();
    for (int i = 0; i < 3; ++i) {
      QTRY_VERIFY2(rowNamed(app.host.root(), app.shownName(order[i])),
                   qPrintable(app.shownName(order[i])));
      QCOMPARE(app.rowIndexOf(order[i].id), i);
    }
    // The search line: each letter filters at once; Escape clears and keeps the focus, a
    // second Escape lets go.
    // Made once the list's first frame is out (that frame shows its picture).
    QQuickItem* search = nullptr;
    QTRY_VERIFY((search = app.find("mailSearchField")) && search->isVisible());

    // The invite glyph at the line's end opens the invites sheet on its home card.
    QQuickItem* invite = nullptr;
    QTRY_VERIFY((invite = findItem(search, "invite")) && invite->width() > 0);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(invite));
    QTRY_VERIFY(app.onSheet("invitesHomeCard"));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_COMPARE(SheetStack::of(app.shell())->depth(), 0);
    // The field's editor is made on the first click on the line, which it takes the focus of.
    QVERIFY(!findItem(search, "input"));
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(search));
    QQuickItem* input = nullptr;
    QTRY_VERIFY((input = findItem(search, "input")) && input->hasActiveFocus());
    const Correspondent target = order.last();
    const QString name = app.shownName(target);
    app.type(name.left(4));
    QTRY_COMPARE(app.mail().query, name.left(4));
    QVERIFY(app.screen()->rows()->count() < order.size());
    QVERIFY(app.rowIndexOf(target.id) >= 0);
    QVERIFY(!app.find("selfRow")->isVisible());
    // The header shrank with the self row gone, and the list still stands at its top.
    QQuickItem* list = app.find("mailList");
    QTRY_COMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QCOMPARE(app.mail().query, QString());
    QTRY_COMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
    QVERIFY(app.find("selfRow")->isVisible());
    QCOMPARE(input->property("text").toString(), QString());
    QVERIFY(input->hasActiveFocus());
    QCOMPARE(app.screen()->rows()->count(), order.size());
    // The Escape held down repeats: the repeats do not let go of the field.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&app.window(), &held);
    QVERIFY(input->hasActiveFocus());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QVERIFY(!input->hasActiveFocus());
    QVERIFY(spaces->mail().atRoot());

    // Nobody matches: the search-empty block, whose action brings everyone back.
    input->forceActiveFocus();
    app.type("zzzq");
    QTRY_VERIFY(app.find("mailSearchEmpty") && app.find("mailSearchEmpty")->isVisible());
    // Laid out below the search line once the rows have gone.
    QTRY_VERIFY(centreOf(app.find("clearSearch")).y() < 800);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.find("clearSearch")));
    QTRY_COMPARE(app.screen()->rows()->count(), order.size());
    QCOMPARE(input->property("text").toString(), QString());

    // Opening a row opens the person's conversation on the mail space.
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), app.shownName(order.first()))));
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(row));
    QTRY_COMPARE(spaces->mail().depth(), 2);
    QCOMPARE(Routes::correspondentOf(spaces->mail().stack().last())->id, order.first().id);
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(spaces->mail().atRoot());

    // The search command with a conversation open closes it, then focuses the field.
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(row));
    QTRY_COMPARE(spaces->mail().depth(), 2);
    QTest::keyClick(&app.window(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(spaces->mail().atRoot());
    QTRY_VERIFY(input->hasActiveFocus());

    // The self row opens the user's own conversation.
    QQuickItem* self = app.find("selfRow");
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(self));
    QTRY_COMPARE(spaces->mail().depth(), 2);
    QVERIFY(Routes::correspondentOf(spaces->mail().stack().last())->isSelf);
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(spaces->mail().atRoot());
  }

  // The list's first frame shows the search line's picture: in the app, beside the caption
  // buttons or below them in a narrow window, it stands where the line then does.
  void theSearchLinesPictureStandsWhereTheLineDoes() {
    MailListJourney app;
    QList<double> tops;
    for (const int width : {300, 480, 1024}) {
      QVERIFY(app.openMailTab({width, 700}));
      QQuickItem* pill = whenStill([&] { return app.find("mailSearchField"); });
      QVERIFY(pill);
      QQuickItem* invite = nullptr;
      QTRY_VERIFY((invite = findItem(pill, "invite")) && invite->width() > 0);
      QQuickItem* hint = findItem(pill, "standInHint");
      QVERIFY(hint);
      auto* face = qobject_cast<SearchPillFace*>(app.find("mailSearchFace"));
      QVERIFY(face && !face->isVisible());
      const auto inScene = [](QQuickItem* item, QRectF box) { return item->mapRectToScene(box); };
      const QString where = QStringLiteral("%1 px").arg(width);
      QCOMPARE(inScene(face, face->surfaceBox()),
               inScene(pill, {0, 0, pill->width(), pill->height()}));
      const QRectF trailing = inScene(face, face->trailingBox());
      QCOMPARE(trailing.center(),
               inScene(invite, {0, 0, invite->width(), invite->height()}).center());
      const QRectF hintBox = inScene(face, face->hintBox());
      const QRectF hintItem = inScene(hint, {0, 0, hint->width(), hint->height()});
      QVERIFY2(std::abs(hintBox.left() - hintItem.left()) < 0.5 &&
                   std::abs(hintBox.width() - hintItem.width()) < 0.5 &&
                   std::abs(hintBox.center().y() - hintItem.center().y()) <= 0.5,
               qPrintable(where));
      tops << inScene(face, face->surfaceBox()).top();
    }
    // Both placements were met: beside the caption buttons and below them.
    QVERIFY2(tops.first() > tops.last(),
             qPrintable(QStringLiteral("%1, %2").arg(tops.first()).arg(tops.last())));
  }

  void visitsAndTheNotificationOffer() {
    MailListJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    // Coming back to the mail tab begins a visit: one fresh read of the list (the first display
    // was not one).
    {
      LogCapture log;
      QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
      QTRY_COMPARE(BottomBarScope::maybeOf(app.shell())->tab(), ShellTab::library);
      QCOMPARE(log.matching("[MailStateController] Visit began").size(), 0);
      QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
      QTRY_COMPARE(log.matching("[MailStateController] Visit began").size(), 1);
    }

    // The mock environment's push channel is off: the offer stands below the rows.
    auto* push = qobject_cast<PushScope*>(app.find("pushScope"));
    QVERIFY(push && push->state().status == PushStatus::off);
    QQuickItem* offer = nullptr;
    QTRY_VERIFY((offer = app.find("notifyOffer")) && offer->isVisible());
    // Tab from the last row reaches the offer's button, and the list scrolls it into view
    // above the floating tab bar.
    QQuickItem* last = nullptr;
    QTRY_VERIFY((last = rowNamed(app.host.root(), app.shownName(app.mail().living().last()))));
    last->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem* enable = findItem(offer, "notifyOfferEnable");
    for (int i = 0; i < 8 && !enable->hasActiveFocus(); ++i)
      QTest::keyClick(&app.window(), Qt::Key_Tab);
    QVERIFY(enable->hasActiveFocus());
    QQuickItem* page = app.find("mailListPage");
    const QRectF view = page->mapRectToScene(
        QRectF(0, 0, page->width(), page->height() - page->property("bottomPadding").toReal()));
    QTRY_VERIFY2(view.contains(enable->mapRectToScene(enable->boundingRect())),
                 qPrintable(QString::number(enable->mapToScene({}).y())));
    // The mock channel grants the permission: push turns on, a notice says so, and the card
    // goes by itself.
    Toaster* toasts = Toaster::of(offer);
    QVERIFY(toasts);
    QMetaObject::invokeMethod(findItem(offer, "notifyOfferEnable"), "activate");
    QTRY_COMPARE(toasts->count(), 1);
    QCOMPARE(toasts->textAt(0), "Notifications are on");
    QVERIFY(push->state().status == PushStatus::on);
    QTRY_VERIFY(!app.find("notifyOffer")->isVisible());
  }

  void theMenuKeyOpensARowsMenuAndEscapeGivesTheFocusBack() {
    MailListJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    const Correspondent friendRow = app.mail().living().first();
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), app.shownName(friendRow))));
    row->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(reachableObjects(app.window()).contains(row));
    QTest::keyClick(&app.window(), Qt::Key_Menu);
    // The menu names the person and offers their actions as menu items.
    QTRY_VERIFY(menuShows(app.window(), "Block"));
    QVERIFY(menuShows(app.window(), "Send a track"));
    QTRY_VERIFY(!row->hasActiveFocus());
    // A screen reader meets the menu, not the list under its scrim.
    QTRY_VERIFY(reachableNames(app.window()).contains("Block"));
    QVERIFY(!reachableObjects(app.window()).contains(row));
    // Nor does Tab take the keyboard there while the menu stays open.
    QTest::keyClick(&app.window(), Qt::Key_Tab);
    QVERIFY(menuShows(app.window(), "Block"));
    QVERIFY(!app.find("mailListPage")->isAncestorOf(app.window().activeFocusItem()));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!menuShows(app.window(), "Block"));
    QTRY_VERIFY(row->hasActiveFocus());
    QVERIFY(reachableObjects(app.window()).contains(row));
    QTRY_COMPARE(lyrette::testing::menuPresentedAt(row), std::optional(false));
    // Shift+F10 opens it too.
    QTest::keyClick(&app.window(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menuShows(app.window(), "Block"));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(row->hasActiveFocus());
  }

  // Leaving the app while a row is lifted with its menu open takes the preview and the menu
  // along with the window, without reaching into what has gone.
  void leavingTheAppWithARowsMenuOpen() {
    auto app = std::make_unique<MailListJourney>();
    QVERIFY(app->mounted);
    QVERIFY(app->openMailTab());
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app->host.root(), app->shownName(app->mail().living().first()))));
    QTest::mouseClick(&app->window(), Qt::RightButton, {}, centreOf(row));
    QTRY_VERIFY(menuShows(app->window(), "Block"));
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  void pinsAndBlocks() {
    MailListJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    // Declined, the notification offer goes for good.
    auto* push = qobject_cast<PushScope*>(app.find("pushScope"));
    QQuickItem* offer = nullptr;
    QTRY_VERIFY((offer = app.find("notifyOffer")) && offer->isVisible());
    QMetaObject::invokeMethod(findItem(offer, "notifyOfferDismiss"), "activate");
    QTRY_VERIFY(push->state().offerDismissed);
    QTRY_VERIFY(!app.find("notifyOffer")->isVisible());
    QCOMPARE(app.find("notifyOffer")->height(), 0.0);

    const QList<Correspondent> living = app.mail().living();
    QVERIFY(living.size() >= 2);
    const Correspondent mover = living[1];
    const int pinnedBefore = int(app.mail().pinned().size());
    // Pinned from the menu a right click opens: the row moves up among the pinned ones;
    // unpinned, it goes back.
    QVERIFY(app.runRowAction(mover, "Pin", MailListJourney::Opening::rightClick));
    QTRY_VERIFY(app.mail().friendById(mover.id)->isPinned);
    QTRY_VERIFY(app.rowIndexOf(mover.id) < pinnedBefore + 1);
    QVERIFY(app.runRowAction(mover, "Unpin"));
    QTRY_VERIFY(!app.mail().friendById(mover.id)->isPinned);
    QTRY_VERIFY(app.rowIndexOf(mover.id) >= pinnedBefore);

    // Block: confirmed in the sheet, the row leaves after its departure.
    const int before = app.screen()->rows()->count();
    QVERIFY(app.runRowAction(mover, "Block"));
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY((confirm = app.find("blockConfirmBlock")) && confirm->isVisible());
    // Pressed where the sheet's entrance has brought it.
    const std::optional<QPointF> still = waitUntilStill(confirm);
    QVERIFY(still);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, still->toPoint());
    QTRY_VERIFY(app.mail().departingIds.contains(mover.id));
    QTRY_COMPARE(app.screen()->rows()->count(), before - 1);
    QVERIFY(!app.mail().friendById(mover.id));
    QTRY_VERIFY(!rowNamed(app.host.root(), app.shownName(mover)));

    // Report opens the report sheet about the person, with blocking them on offer.
    const Correspondent reported = app.mail().living().first();
    QVERIFY(app.runRowAction(reported, "Report"));
    QQuickItem* card = nullptr;
    QTRY_VERIFY((card = app.find("reportCard")) && card->isVisible());
    QCOMPARE(card->property("person").toString(), app.shownName(reported));
    QObject* flow = card->property("flow").value<QObject*>();
    QVERIFY(flow);
    QVERIFY(flow->property("aboutPerson").toBool());
    QVERIFY(flow->property("canBlock").toBool());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!app.find("reportCard"));
    QVERIFY(app.mail().friendById(reported.id));
  }
};

QTEST_MAIN(MailScreenJourneyTest)
#include "mail_screen_journey_test.moc"
