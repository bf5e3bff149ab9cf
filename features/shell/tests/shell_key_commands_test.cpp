// The shell's key bindings in a real window: text fields keep Ctrl+V and "?", everything else
// reaches the commands.

#include "features/shell/commands/shell_commands.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShellPlugin)

using namespace lyrette;
using lyrette::testing::findItem;

namespace {

class ShellKeyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellCommandPorts ports;
    ports.select = [this](ShellTab tab) { ran << "select " + shellTabText(tab); };
    ports.compose = [this] { ran << "compose"; };
    ports.bringText = [this](const QString& text) { ran << "bring " + text; };
    ports.search = [this] { ran << "search"; };
    ports.refresh = [this] { ran << "refresh"; };
    ports.back = [this] { ran << "back"; };
    ports.openShortcutsSheet = [this] { ran << "sheet"; };
    commands = std::make_unique<ShellCommands>(ports);

    engine.addImportPath("qrc:/");
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Lyrette.Shell
ShellKeyCommands {
    width: 400; height: 300
    TextInput { objectName: "field"; width: 200; height: 30 }
    Item { objectName: "plain"; y: 40; width: 10; height: 10; focus: true }
}
)",
                      QUrl("qrc:/shell_key_commands_test.qml"));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{"commands", QVariant::fromValue(commands.get())}})));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    window.resize(400, 300);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field = findItem(root.get(), "field");
    plain = findItem(root.get(), "plain");
    ASSERT_TRUE(field && plain);
  }

  QStringList runFor(QQuickItem* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                     const QString& text = {}) {
    ran.clear();
    focus->forceActiveFocus();
    if (text.isEmpty()) {
      QTest::keyClick(&window, key, modifiers);
    } else {
      QTest::sendKeyEvent(QTest::Press, &window, key, text, modifiers);
      QTest::sendKeyEvent(QTest::Release, &window, key, text, modifiers);
    }
    return ran;
  }

  QStringList ran;
  std::unique_ptr<ShellCommands> commands;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
  QQuickItem* field = nullptr;
  QQuickItem* plain = nullptr;
};

TEST_F(ShellKeyCommandsTest, TabChordsWorkEvenFromATextField) {
  EXPECT_EQ(runFor(plain, Qt::Key_1, Qt::ControlModifier), QStringList{"select ShellTab.library"});
  EXPECT_EQ(runFor(plain, Qt::Key_2, Qt::ControlModifier), QStringList{"select ShellTab.mail"});
  EXPECT_EQ(runFor(field, Qt::Key_3, Qt::ControlModifier), QStringList{"select ShellTab.profile"});
  EXPECT_EQ(runFor(plain, Qt::Key_N, Qt::ControlModifier), QStringList{"compose"});
  EXPECT_EQ(runFor(plain, Qt::Key_F, Qt::ControlModifier), QStringList{"search"});
  EXPECT_EQ(runFor(plain, Qt::Key_R, Qt::ControlModifier), QStringList{"refresh"});
  EXPECT_EQ(runFor(plain, Qt::Key_F5), QStringList{"refresh"});
  EXPECT_EQ(runFor(plain, Qt::Key_Escape), QStringList{"back"});
}

TEST_F(ShellKeyCommandsTest, CtrlVPastesInAFieldAndBringsTheLinkElsewhere) {
  QGuiApplication::clipboard()->setText("https://x.example/1");
  EXPECT_EQ(runFor(plain, Qt::Key_V, Qt::ControlModifier),
            QStringList{"bring https://x.example/1"});
  EXPECT_EQ(runFor(field, Qt::Key_V, Qt::ControlModifier), QStringList{});
  EXPECT_EQ(field->property("text").toString(), "https://x.example/1");
}

TEST_F(ShellKeyCommandsTest, QuestionMarkTypesInAFieldAndOpensTheSheetElsewhere) {
  EXPECT_EQ(runFor(plain, Qt::Key_Question, Qt::ShiftModifier, "?"), QStringList{"sheet"});
  EXPECT_EQ(runFor(field, Qt::Key_Question, Qt::ShiftModifier, "?"), QStringList{});
  EXPECT_EQ(field->property("text").toString(), "?");
  EXPECT_EQ(runFor(field, Qt::Key_Slash, Qt::ControlModifier), QStringList{"sheet"});
}

}  // namespace
