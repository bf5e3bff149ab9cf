// The enums the app's views name in QML: each name resolves to its C++ value (QML takes a
// lower-case value only after its enum's name, and an unknown name would read as nothing).

#include "core/app/theme/app_density.h"
#include "core/app/window/window_chrome.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "tests/support/test_classes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

using namespace lyrette;

class QmlEnumNamesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void namesResolveToTheirValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    const auto row = [](const char* name, auto value) {
      QTest::newRow(name) << QString::fromLatin1(name) << static_cast<int>(value);
    };
    row("AppTheme.ThemeMode.system", ThemeMode::system);
    row("AppTheme.ThemeMode.dark", ThemeMode::dark);
    row("AppTheme.AppDensity.comfortable", AppDensity::comfortable);
    row("AppTheme.AppDensity.compact", AppDensity::compact);
    row("AppTheme.AppGlassMode.flat", AppGlassMode::flat);
    row("AppTheme.AppGlassMode.liquid", AppGlassMode::liquid);
    row("WindowChromeEnums.WindowButton.close", WindowButton::close);
    row("WindowChromeEnums.WindowButton.minimize", WindowButton::minimize);
    row("WindowChromeEnums.WindowButtonGrammar.caption", WindowButtonGrammar::caption);
    row("WindowChromeEnums.WindowButtonGrammar.circle", WindowButtonGrammar::circle);
    row("SheetStack.Form.card", SheetStack::Form::card);
    row("SheetStack.Form.bottomSheet", SheetStack::Form::bottomSheet);
    row("SheetStack.Form.layer", SheetStack::Form::layer);
    row("SheetStack.Form.wholeWindow", SheetStack::Form::wholeWindow);
  }

  void namesResolveToTheirValues() {
    QFETCH(QString, name);
    QFETCH(int, value);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        ("import QtQml\nimport Lyrette.Core\nQtObject { property var value: " + name + " }\n")
            .toUtf8(),
        QUrl(QStringLiteral("qrc:/enum-names.qml")));
    const std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    const QVariant got = object->property("value");
    QVERIFY2(got.isValid(), "the name reads as nothing");
    QCOMPARE(got.toInt(), value);
  }
};
LYRETTE_TEST_CLASS(QmlEnumNamesTest);

#include "qml_enum_names_test.moc"
