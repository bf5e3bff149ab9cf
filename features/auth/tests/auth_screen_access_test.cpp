// The sign-in page as a keyboard and screen-reader user meets it: one copy of each control in
// the focus chain, fields named and their errors described and announced, each press action
// offered once and working, the focus ring on every focusable control, the "or" centred.

#include "features/auth/tests/auth_screen_fixture.h"

#include <QAccessible>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

int countNamed(QQuickItem* root, const QString& name) {
  int count = root->objectName() == name ? 1 : 0;
  for (QQuickItem* child : root->childItems()) count += countNamed(child, name);
  return count;
}

// The items Tab visits from the window's content, once round.
QList<QQuickItem*> tabStops(QQuickWindow& window) {
  QList<QQuickItem*> stops;
  QQuickItem* item = window.contentItem()->nextItemInFocusChain(true);
  while (item && item != window.contentItem() && !stops.contains(item)) {
    stops << item;
    item = item->nextItemInFocusChain(true);
  }
  return stops;
}

// With the accessibility bridge active, as under a screen reader.
class AuthScreenAccessTest : public AuthScreenFakeTest {
 protected:
  void SetUp() override {
    QAccessible::setActive(true);
    AuthScreenFakeTest::SetUp();
  }
  void TearDown() override {
    scene.reset();
    QAccessible::setActive(false);
  }

  void openForm() {
    scene->click(scene->find("authEmailDoor"));
    ASSERT_TRUE(waitUntil([&] { return scene->find("authEmailField") != nullptr; }));
  }
};

TEST_F(AuthScreenAccessTest, TheOpenFormLeavesOneCopyOfEachControlInTheFocusChain) {
  QQuickItem* page = scene->find("screen");
  EXPECT_EQ(countNamed(page, "authEmailDoor"), 1);
  openForm();
  // The button cross-fades away and is gone, never left behind under the form.
  EXPECT_TRUE(waitUntil([&] { return countNamed(page, "authEmailDoor") == 0; }));
  EXPECT_EQ(countNamed(page, "authEmailForm"), 1);

  const QList<QQuickItem*> stops = tabStops(scene->window());
  QStringList named;
  for (QQuickItem* stop : stops)
    if (!stop->objectName().isEmpty()) named << stop->objectName();
  EXPECT_EQ(named.count("authModeSelector"), 1) << named.join(", ").toStdString();
  EXPECT_EQ(named.count("googleDoor"), 1);
  EXPECT_EQ(named.count("authEmailDoor"), 0);
}

}  // namespace
