// The music views in a real (offscreen, software) window: what a card shows of its letter, the
// stand-ins and their tones, plain text everywhere, the rows, and the cover glow.

#include "core/app/theme/app_theme_context.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/music/art_light.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QBuffer>
#include <QNetworkProxy>
#include <QQuickItemGrabResult>
#include <QThreadPool>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::LoopbackHttpServer;
using Scene = lyrette::testing::ViewScene;

namespace {

// A library entry as the server sends it, sent just now.
QByteArray entry(const QByteArray& media, const QByteArray& extra = {}) {
  return "JSON.stringify({ id: 's1', receivedAt: new Date().toISOString(), from: { id: 'u1', "
         "name: 'Maya' }, " +
         media + (extra.isEmpty() ? QByteArray() : ", " + extra) + " })";
}

const QByteArray pendingTrack = "kind: 'track', track: { id: 't1', status: 'pending' }";

// Built and shown (parts that a card does not need are never built).
bool shows(QQuickItem* item) {
  return item && item->isVisible();
}

QString textOf(QQuickItem* item) {
  return item ? item->property("text").toString() : QString();
}

// Every Text under item.
void collectTexts(QQuickItem* item, QList<QQuickItem*>& found) {
  if (QByteArray(item->metaObject()->className()).startsWith("QQuickText")) found << item;
  for (QQuickItem* child : item->childItems()) collectTexts(child, found);
}

// A flat red picture, encoded.
QByteArray redPicture() {
  QImage image(120, 120, QImage::Format_RGB32);
  image.fill(QColor(250, 40, 40));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

class MusicViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

  void anEmptyNoteGivesWayToTheRemovalNotice_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("removal");
    QTest::newRow("empty note, rule")
        << QByteArray("note: '', noteRemoved: 'spam'") << false << true;
    QTest::newRow("no note, rule") << QByteArray("noteRemoved: 'spam'") << false << true;
    QTest::newRow("empty note, no rule") << QByteArray("note: ''") << false << false;
    QTest::newRow("note and rule")
        << QByteArray("note: 'hi', noteRemoved: 'spam'") << true << false;
  }

  void anEmptyNoteGivesWayToTheRemovalNotice() {
    QFETCH(QByteArray, extra);
    QFETCH(bool, note);
    QFETCH(bool, removal);
    Scene scene("MusicFeedItem { objectName: 'card'; width: 440; card: MusicCards.cardOfEntry(" +
                entry(pendingTrack, extra) + ", false) }");
    QCOMPARE(shows(scene.find("cardNote")), note);
    QCOMPARE(shows(scene.find("cardRemovedNote")), removal);
    if (removal) QCOMPARE(textOf(scene.find("removedNoteText")), QStringLiteral("Note removed"));
  }

  void aCardFromMeReadsYouJustNowWithTheSendersInitial() {
    Scene scene("MusicFeedItem { width: 440; card: MusicCards.cardOfEntry(" +
                entry(pendingTrack, "from: { id: 'me', name: 'ana' }") + ", false) }");
    QCOMPARE(textOf(scene.find("cardSender")) + textOf(scene.find("cardSent")),
             QStringLiteral("You, just now"));
    QCOMPARE(textOf(scene.find("avatarInitial")), QStringLiteral("A"));

    // The user renamed since: their own letters follow the current name; others' do not.
    Scene renamed(
        "Column { MusicFeedItem { objectName: 'mine'; width: 440; ownName: 'Wren'; "
        "card: MusicCards.cardOfEntry(" +
        entry(pendingTrack, "from: { id: 'me', name: 'ana' }") +
        ", false) } MusicFeedItem { objectName: 'theirs'; width: 440; ownName: 'Wren'; "
        "card: MusicCards.cardOfEntry(" +
        entry(pendingTrack, "from: { id: 'u2', name: 'bo' }") + ", false) } }");
    QCOMPARE(textOf(lyrette::testing::findItem(renamed.find("mine"), "avatarInitial")),
             QStringLiteral("W"));
    QCOMPARE(textOf(lyrette::testing::findItem(renamed.find("theirs"), "avatarInitial")),
             QStringLiteral("B"));
  }

  void aDeletedSenderReadsDeletedAccount() {
    Scene scene("MusicFeedItem { width: 440; card: MusicCards.cardOfEntry(" +
                entry(pendingTrack, "from: { id: 'u9', deleted: true }") + ", true) }");
    QCOMPARE(textOf(scene.find("cardSender")), QStringLiteral("Deleted account"));
    QVERIFY(!shows(scene.find("cardStatus")));
  }

  void standInTextsTakeTheirTonesAndTheSleeve() {
    Scene scene(
        "Column { MusicFeedItem { objectName: 'pending'; width: 440; card: "
        "MusicCards.cardOfEntry(" +
            entry(pendingTrack) +
            ", false) }\n"
            " MusicFeedItem { objectName: 'failed'; width: 440; card: MusicCards.cardOfEntry(" +
            entry("kind: 'album', album: { id: 'a1', status: 'failed' }") +
            ", false) }\n"
            " MusicFeedItem { objectName: 'ready'; width: 440; card: MusicCards.cardOfEntry(" +
            entry("kind: 'album', album: { id: 'a2', status: 'ready', name: 'Kind of Blue', "
                  "artistName: 'Miles Davis' }") +
            ", true) } }",
        {480, 900});
    const AppTextTheme muted = AppThemeContext::textMuted(scene.root());
    const AppTextTheme destructive = AppThemeContext::textDestructive(scene.root());
    const AppTextTheme normal = AppThemeContext::textTheme(scene.root());
    auto part = [&](const char* card, const char* name) {
      return lyrette::testing::findItem(scene.find(card), name);
    };
    // The track block opens the letter's own item, and the keyboard reaches it.
    QQuickItem* block = part("pending", "cardTrackBlock");
    const std::optional<Media> opened = MediaOpening::mediaOf(block->property("media"));
    QVERIFY(opened);
    QCOMPARE(opened->core().id, QStringLiteral("t1"));
    QVERIFY(block->activeFocusOnTab());

    QCOMPARE(textOf(part("pending", "cardTitle")), QStringLiteral("Finding the track..."));
    QCOMPARE(textOf(part("pending", "cardSubtitle")), QStringLiteral("Loading details..."));
    QCOMPARE(part("pending", "cardTitle")->property("color").value<QColor>(),
             muted.headlineSmall.color);
    QCOMPARE(part("pending", "cardSubtitle")->property("color").value<QColor>(),
             muted.bodyMedium.color);
    QVERIFY(part("pending", "cardCover")->property("sleeved").toBool());
    QVERIFY(part("pending", "artSleevedRecord")->isVisible());
    QVERIFY(!part("pending", "artPlaceholder")->isVisible());
    QVERIFY(!shows(part("pending", "cardVibe")));
    QVERIFY(shows(part("pending", "cardStatus")));

    QCOMPARE(textOf(part("failed", "cardTitle")), QStringLiteral("Couldn't identify the album"));
    QCOMPARE(part("failed", "cardSubtitle")->property("color").value<QColor>(),
             destructive.bodyMedium.color);
    QCOMPARE(part("failed", "cardTitle")->property("color").value<QColor>(),
             muted.headlineSmall.color);

    // Ready: normal title; an album without count or date has no facts; archived: no status.
    QCOMPARE(part("ready", "cardTitle")->property("color").value<QColor>(),
             normal.headlineSmall.color);
    QVERIFY(!part("ready", "cardCover")->property("sleeved").toBool());
    QVERIFY(!shows(part("ready", "artSleevedRecord")));
    QVERIFY(part("ready", "artPlaceholder")->isVisible());
    QVERIFY(!shows(part("ready", "cardFacts")));
    QVERIFY(!shows(part("ready", "cardStatus")));
  }

  // The painted lines lay out as text items would: a long title in two lines, the last cut
  // short; the facts beside a short subtitle and under a long one; a long name gives way to the
  // time. They are painted, and the header's line is read out as static text.
  void paintedLinesWrapElideAndGiveWay() {
    const QByteArray longName =
        "A song with a very long name that does not fit on two lines of "
        "the card however wide the window is made";
    Scene scene(
        "Column { width: 440\n"
        " MusicFeedItem { objectName: 'short'; width: 440; card: MusicCards.cardOfEntry(" +
            entry("kind: 'track', track: { id: 't1', status: 'ready', name: 'Night Drive', "
                  "artistName: 'Chromatics', durationSeconds: 362 }") +
            ", false) }\n"
            " MusicFeedItem { objectName: 'long'; width: 440; card: MusicCards.cardOfEntry(" +
            entry("kind: 'track', track: { id: 't2', status: 'ready', name: '" + longName +
                      "', artistName: 'Someone with an equally long artist name, featuring "
                      "friends', durationSeconds: 61 }",
                  "from: { id: 'u2', name: 'Maximiliana Wilhelmina Bartholomew-Featherstonehaugh "
                  "the Third' }") +
            ", false) } }",
        {480, 700});
    auto part = [&](const char* card, const char* name) {
      QQuickItem* found = lyrette::testing::findItem(scene.find(card), name);
      if (!found) qFatal("no %s in %s", name, card);
      return found;
    };
    auto box = [&](const char* card, const char* name) {
      QQuickItem* item = part(card, name);
      return QRectF(item->position(), item->size());
    };
    // Short: one line of title, the facts on the subtitle's line, the whole name.
    const double line = box("short", "cardTitle").height();
    QVERIFY(line > 0);
    QCOMPARE(box("short", "cardFacts").y(), box("short", "cardSubtitle").y());
    QCOMPARE(box("short", "cardFacts").x(), box("short", "cardSubtitle").right());
    QCOMPARE(box("short", "cardSent").x(), box("short", "cardSender").right());

    // Long: two lines of title, the facts on a line of their own, the name cut before the time.
    QCOMPARE(box("long", "cardTitle").height(), 2 * line);
    QCOMPARE(textOf(part("long", "cardTitle")), QString::fromUtf8(longName));
    QCOMPARE(box("long", "cardFacts").x(), 0.0);
    QVERIFY(box("long", "cardFacts").y() >= box("long", "cardSubtitle").bottom());
    QQuickItem* header = part("long", "cardSender")->parentItem();
    QVERIFY(box("long", "cardSent").right() <= header->width() + 0.5);
    QCOMPARE(box("long", "cardSent").x(), box("long", "cardSender").right());

    // Painted: the title's box holds its ink, and the title reads as static text.
    const QImage frame = scene.window().grabWindow();
    QQuickItem* title = part("short", "cardTitle");
    const QRect shown =
        title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).toRect();
    const QColor ground = AppThemeContext::themeOf(scene.root())->scheme.surface;
    int inked = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
      for (int x = shown.left(); x <= shown.right(); ++x) {
        const QColor pixel = frame.pixelColor(x, y);
        if (qAbs(pixel.lightness() - ground.lightness()) > 60) ++inked;
      }
    }
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    // The header's first line is read as one text, as the status words are; the block reads
    // the title itself.
    QAccessibleInterface* read =
        QAccessible::queryAccessibleInterface(part("short", "cardSenderLine"));
    QVERIFY(read);
    QCOMPARE(read->role(), QAccessible::StaticText);
    QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Maya, just now"));
    QVERIFY(read->state().readOnly && !read->state().invisible);
  }

  void everyDynamicStringIsPlainText() {
    Scene scene(
        "Column { width: 440\n"
        " MusicFeedItem { objectName: 'card'; width: 440; card: MusicCards.cardOfEntry(" +
            entry("kind: 'track', track: { id: 't1', status: 'ready', name: '<b>Bold</b>', "
                  "artistName: '<i>Artist</i>', durationSeconds: 61, trending: true }",
                  "note: '<a href=\"x\">link</a>', vibe: 'joy', from: { id: 'u1', name: "
                  "'<u>Maya</u>' }") +
            ", false)\n footer: Component { Text { text: 'footer' } } }\n"
            " TrackRow { width: 440; media: MusicCards.mediaOf(JSON.stringify({ kind: 'album', "
            "album: { id: 'a', status: 'ready', name: '<h1>Album</h1>' } })) }\n"
            " PickRow { width: 440; title: '<b>T</b>'; subtitle: '<i>S</i>' }\n"
            " FeedSectionHeader { width: 440; label: '<b>Today</b>' }\n"
            " NoteQuote { width: 440; text: '<s>quote</s>' }\n"
            " Text { objectName: 'joined'; textFormat: Text.PlainText; text: "
            "FactsLine.join(['4:05', '<b>1987</b>']) } }",
        {480, 900});
    QList<QQuickItem*> texts;
    collectTexts(scene.root(), texts);
    QVERIFY(texts.size() > 10);
    for (QQuickItem* text : texts) {
      // Only fixed texts of the frame's own may be styled; every view of ours is plain.
      const QString shown = text->property("text").toString();
      if (shown.contains(u'<')) {
        QVERIFY2(text->property("textFormat").toInt() == 0 /* Text.PlainText */, qPrintable(shown));
      }
    }
    QCOMPARE(textOf(scene.find("cardTitle")), QStringLiteral("<b>Bold</b>"));
    QCOMPARE(textOf(lyrette::testing::findItem(scene.find("cardNote"), "quoteText")),
             QStringLiteral("<a href=\"x\">link</a>"));
    QCOMPARE(textOf(scene.find("cardFactsText")), QStringLiteral(" 1:01"));
    QCOMPARE(textOf(scene.find("joined")), QStringLiteral("4:05 · <b>1987</b>"));
    QVERIFY(shows(scene.find("cardStatus")));
    QVERIFY(shows(scene.find("cardVibe")));
    QVERIFY(shows(scene.find("cardFacts")));
  }

  void rowsShowTheItemThroughTheLensPlatform() {
    const QByteArray media =
        "MusicCards.mediaOf(JSON.stringify({ kind: 'track', track: { id: 't', status: 'ready', "
        "name: 'Own name', links: [{ platformId: 'SPOTIFY', url: 'https://s/1', name: 'Lens "
        "name' }] } }))";
    Scene scene(
        "Column { TrackLensScope { objectName: 'lens'; primaryPlatform: 'SPOTIFY'; "
        "width: 440; height: 60\n TrackRow { objectName: 'inside'; width: 440; media: " +
        media + " } }\n TrackRow { objectName: 'outside'; width: 440; media: " + media + " } }");
    auto title = [&](const char* row) {
      return textOf(lyrette::testing::findItem(scene.find(row), "pickTitle"));
    };
    QCOMPARE(title("inside"), QStringLiteral("Lens name"));
    QCOMPARE(title("outside"), QStringLiteral("Own name"));
    // The profile's platform changes: the row follows.
    scene.find("lens")->setProperty("primaryPlatform", QStringLiteral("DEEZER"));
    QCOMPARE(title("inside"), QStringLiteral("Own name"));
  }

  void rowsResolvingAndInline() {
    Scene scene(
        "Column { property int taps: 0; objectName: 'rows'\n"
        " TrackRow { objectName: 'resolving'; width: 400; resolving: true; title: 'Link'; "
        "subtitle: 'spotify.com'; action: function () { parent.taps++ } }\n"
        " PickRow { objectName: 'inline'; width: 400; title: 'Maya'; subtitle: '@maya'; "
        "stacked: false; lit: true } }");
    QQuickItem* resolving = scene.find("resolving");
    QVERIFY(lyrette::testing::findItem(resolving, "trackLoader")->isVisible());
    QVERIFY(!lyrette::testing::findItem(resolving, "trackCover")->isVisible());
    QQuickItem* row = lyrette::testing::findItem(resolving, "trackPickRow");
    QVERIFY(!row->property("active").toBool());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      row->mapToScene({row->width() / 2, row->height() / 2}).toPoint());
    QCOMPARE(scene.find("rows")->property("taps").toInt(), 0);

    QQuickItem* inlineRow = scene.find("inline");
    QCOMPARE(textOf(lyrette::testing::findItem(inlineRow, "pickInlineTitle")),
             QStringLiteral("Maya  "));
    QVERIFY(lyrette::testing::findItem(inlineRow, "pickInlineSubtitle")->isVisible());
    QVERIFY(!lyrette::testing::findItem(inlineRow, "pickSubtitle")->isVisible());
    QVERIFY(lyrette::testing::findItem(inlineRow, "pickKey")->isVisible());
  }

  void theGlowDrawsOnTheSoftwareSceneGraph() {
    LoopbackHttpServer server;
    server.setHandler([&](auto exchange) { exchange->respond(200, redPicture()); });
    const QByteArray url = server.url(QStringLiteral("/cover.png")).toEncoded();
    Scene scene(
        "Item { ArtLight { objectName: 'light'; x: 200; y: 140; width: 80; height: 80; "
        "url: '" +
            url +
            "'; slot: 80 }\n"
            " MusicFeedItem { objectName: 'card'; y: 240; width: 440; showLight: true; card: "
            "MusicCards.cardOfEntry(" +
            entry("kind: 'track', track: { id: 't1', status: 'ready', name: 'N', "
                  "artworkUrl: '" +
                  url + "' }") +
            ", false) } }",
        {480, 480});
    QQuickItem* light = scene.find("light");
    QTRY_VERIFY(light->property("ready").toBool());
    QTRY_VERIFY(scene.find("cardLight")->property("ready").toBool());
    const QImage frame = scene.window().grabWindow();
    // Red light below and right of the box, far outside it; nothing far away.
    const QColor under = frame.pixelColor(300, 235);
    QVERIFY2(under.red() > under.blue() + 10, qPrintable(under.name()));
    const QColor far = frame.pixelColor(10, 10);
    QVERIFY(qAbs(far.red() - far.blue()) < 6);

    // Hovering the track block scrims the glow; leaving brings it back.
    QQuickItem* block = scene.find("cardTrackBlock");
    QTest::mouseMove(&scene.window(), block->mapToScene({40, 40}).toPoint());
    QTRY_COMPARE(scene.find("cardLight")->opacity(), 76.0 / 255);
    QTRY_COMPARE(scene.find("cardOpenOverlay")->opacity(), 1.0);
    QTest::mouseMove(&scene.window(), {470, 10});
    QTRY_COMPARE(scene.find("cardLight")->opacity(), 1.0);
  }

  // A picture made here glows from its bytes with no address; bytes that are no picture show
  // nothing and break nothing, and good bytes after them glow again.
  void bytesGlowWithoutAnAddress() {
    Scene scene(
        "Item { ArtLight { objectName: 'light'; x: 200; y: 140; width: 80; height: 80; "
        "slot: 80 } }",
        {480, 480});
    QQuickItem* light = scene.find("light");
    light->setProperty("bytes", redPicture());
    QTRY_VERIFY(light->property("ready").toBool());
    const QColor under = scene.window().grabWindow().pixelColor(300, 235);
    QVERIFY2(under.red() > under.blue() + 10, qPrintable(under.name()));

    light->setProperty("bytes", QByteArray("not a picture"));
    QVERIFY(!light->property("ready").toBool());
    // The worker's answer has come back and was nothing.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!light->property("ready").toBool());
    const QColor plain = scene.window().grabWindow().pixelColor(300, 235);
    QVERIFY2(qAbs(plain.red() - plain.blue()) < 6, qPrintable(plain.name()));

    light->setProperty("bytes", redPicture());
    QTRY_VERIFY(light->property("ready").toBool());
  }
};

QTEST_MAIN(MusicViewsTest)
#include "music_views_test.moc"
