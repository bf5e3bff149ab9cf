// Accessible faces given up an item's chain at the first class Qt asks about: a face installed
// for a class answers for that class and every type built on it, the newest installed first,
// and every other item gets Qt Quick's own face, or none while it is no accessible node.

#include "halcy/semantics/accessible_faces.h"

#include <QAccessibleObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace halcy;

namespace accessible_faces_test {

class NamedFace : public QAccessibleObject {
 public:
  NamedFace(QObject* object, QString name) : QAccessibleObject(object), _name(std::move(name)) {}
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QString text(QAccessible::Text) const override { return _name; }
  QAccessible::State state() const override { return {}; }

 private:
  QString _name;
};

// Only this test's items carry the mark: the faces are the process's. (A face may be asked for
// while the item is being made, so the marks are properties its type declares.)
bool carriesMark(QObject* object) {
  return object && object->property("faceTest").toBool();
}

QAccessibleInterface* atRectangle(const QString& className, QObject* object) {
  return className == QLatin1String("QQuickRectangle") && carriesMark(object)
             ? new NamedFace(object, QStringLiteral("rectangle face"))
             : nullptr;
}

QAccessibleInterface* atAnyClass(const QString&, QObject* object) {
  return carriesMark(object) && object->property("newest").toBool()
             ? new NamedFace(object, QStringLiteral("newest face"))
             : nullptr;
}

TEST(HalcyAccessibleFaces, AnswerUpTheChainNewestFirstAndQtQuicksOtherwise) {
  halcyInstallAccessibleFactory(&atRectangle);
  halcyInstallAccessibleFactory(&atAnyClass);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    Item {
      component Card: Rectangle { property bool faceTest: true; Accessible.name: "card" }
      component Newest: Card { property bool newest: true }
      Rectangle { objectName: "rectangle"; property bool faceTest: true; Accessible.name: "r" }
      Card { objectName: "card" }
      Newest { objectName: "newest" }
      Text { objectName: "text"; text: "hello"; Accessible.name: "spoken" }
      Item { objectName: "silent" }
    }
  )",
                    QUrl(QStringLiteral("qrc:/faces.qml")));
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << qPrintable(component.errorString());

  struct Case {
    const char* item;
    const char* name;  // none: no face at all
    QAccessible::Role role;
  };
  const Case cases[] = {
      {"rectangle", "rectangle face", QAccessible::Button},
      {"card", "rectangle face", QAccessible::Button},
      {"newest", "newest face", QAccessible::Button},
      {"text", "spoken", QAccessible::StaticText},
      {"silent", nullptr, QAccessible::NoRole},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.item);
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(each.item));
    ASSERT_TRUE(item);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    if (!each.name) {
      EXPECT_FALSE(face);
      continue;
    }
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(each.name));
    EXPECT_EQ(face->role(), each.role);
  }
}

}  // namespace accessible_faces_test
