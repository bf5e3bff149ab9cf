// The text field in a real window: its clear button, the paste menu and the paste helper, and
// long texts cut before the editor holds them.

#include "core/widgets/tests/base_views_support.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::pasteWithTheMenu;
using lyrette::testing::scenePoint;
using lyrette::testing::shownItem;
using Scene = lyrette::testing::ViewScene;

class TextFieldViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The clear button is there only while the field offers it; the paste menu a secondary
  // click opens pastes into that field.
  void fieldClearButtonAndPasteMenuComeWhenAskedFor() {
    Scene scene(R"(
      AppTextField { id: field; objectName: "field"; y: 40; width: 300; text: "hello"
        clearable: function (text) { return text.length > 0 } }
    )");
    QQuickItem* field = scene.find("field");
    QQuickItem* clear = nullptr;
    QTRY_VERIFY((clear = shownItem(field, "clear")));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(clear, {clear->width() / 2, clear->height() / 2}));
    QQuickItem* input = findItem(field, "input");
    QTRY_COMPARE(input->property("text").toString(), QString());
    QTRY_VERIFY(!shownItem(field, "clear"));

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QVERIFY(pasteWithTheMenu(scene.window(), input));
    QTRY_COMPARE(input->property("text").toString(), "pasted");
    QTRY_VERIFY(!shownItem(scene.root()->window()->contentItem(), "menu_paste"));
    QVERIFY(shownItem(field, "clear"));
  }

  // A long text reaches the wrapping editor already cut to the field's length, whether it is
  // pasted with the keys or the menu or set by the owner; a cut never splits a character.
  void longTextIsCutBeforeTheWrappingEditorHoldsIt() {
    Scene scene(R"(
      AppTextField { id: field; objectName: "field"; y: 40; width: 300; maximumLines: 4
        maximumLength: 1000 }
    )");
    QQuickItem* field = scene.find("field");
    QQuickItem* input = findItem(field, "input");
    QVERIFY(input);
    // The most the editor's document was ever handed at once.
    int longest = 0;
    auto* document = input->property("textDocument").value<QQuickTextDocument*>();
    QVERIFY(document);
    QObject::connect(document->textDocument(), &QTextDocument::contentsChange, input,
                     [&](int, int, int added) { longest = std::max(longest, added); });
    const QString wide(100'000, QLatin1Char('w'));

    QGuiApplication::clipboard()->setText(wide);
    input->forceActiveFocus();
    QTest::keyClick(&scene.window(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(input->property("length").toInt(), 1000);
    QCOMPARE(field->property("text").toString(), wide.left(1000));
    QCOMPARE(longest, 1000);

    // Over a selection, the selection's room counts; a full field takes nothing more.
    QMetaObject::invokeMethod(input, "select", Q_ARG(int, 990), Q_ARG(int, 1000));
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789abc"));
    QTest::keyClick(&scene.window(), Qt::Key_Insert, Qt::ShiftModifier);
    QTRY_COMPARE(field->property("text").toString(), wide.left(990) + "0123456789");
    QTest::keyClick(&scene.window(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(input->property("length").toInt(), 1000);

    // The paste menu, and the owner's own text.
    field->setProperty("text", QString());
    QGuiApplication::clipboard()->setText(wide);
    QVERIFY(pasteWithTheMenu(scene.window(), input));
    QTRY_COMPARE(input->property("length").toInt(), 1000);
    field->setProperty("text", wide + wide);
    QCOMPARE(input->property("length").toInt(), 1000);
    QCOMPARE(longest, 1000);

    // 999 letters and a character of two units: the cut keeps the letters only.
    field->setProperty("text",
                       QString(999, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8E\xB5"));
    QCOMPARE(input->property("text").toString(), QString(999, QLatin1Char('a')));
  }

  // The paste helper offers itself only for text on the clipboard, over the field's selection.
  void pasteHelperNeedsClipboardText() {
    Scene scene(R"(
      AppTextField { id: field; objectName: "field"; y: 250; width: 300; text: "hello" }
      FieldPaste { id: paste; objectName: "paste" }
      function tryPaste() { return paste.show(field) }
    )");
    QQuickItem* frameBody = scene.find("frame");
    QGuiApplication::clipboard()->clear();
    QVariant shown;
    QMetaObject::invokeMethod(frameBody, "tryPaste", Q_RETURN_ARG(QVariant, shown));
    QCOMPARE(shown.toBool(), false);
    QVERIFY(!findItem(scene.find("field"), "input")->hasActiveFocus());

    QGuiApplication::clipboard()->setText(QStringLiteral("https://open.spotify.com/track/1"));
    QMetaObject::invokeMethod(frameBody, "tryPaste", Q_RETURN_ARG(QVariant, shown));
    QCOMPARE(shown.toBool(), true);
    QQuickItem* input = findItem(scene.find("field"), "input");
    QCOMPARE(input->property("selectedText").toString(), "hello");
    // The paste helper's menu opens on the window's content item; the field's own stays shut.
    QQuickItem* item = nullptr;
    QTRY_VERIFY((item = shownItem(scene.root()->window()->contentItem(), "menu_paste")));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(item, {item->width() / 2, item->height() / 2}));
    QTRY_COMPARE(input->property("text").toString(), "https://open.spotify.com/track/1");
  }
};
LYRETTE_TEST_CLASS(TextFieldViewTest);

#include "tests/support/test_classes.h"
#include "text_field_view_test.moc"
