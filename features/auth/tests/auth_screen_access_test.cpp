// The sign-in page as a keyboard and screen-reader user meets it: one copy of each control in
// the focus chain, fields named and their errors described and announced, each press action
// offered once and working, the focus ring on every focusable control, the "or" centred.

#include "core/data/sources/auth/auth_failure.h"
#include "features/auth/tests/auth_screen_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

QAccessibleInterface* accessibleOf(QQuickItem* item) {
  return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

QStringList actionsOf(QQuickItem* item) {
  QAccessibleInterface* node = accessibleOf(item);
  return node && node->actionInterface() ? node->actionInterface()->actionNames() : QStringList{};
}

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

QQuickItem* ringOf(QQuickItem* control) {
  return findItem(control, QStringLiteral("focusRing"));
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

TEST_F(AuthScreenAccessTest, FieldsAreNamedAndTheirErrorsDescribedAndAnnounced) {
  openForm();
  QQuickItem* email = scene->input("authEmailField");
  QQuickItem* password = scene->input("authPasswordField");
  ASSERT_TRUE(accessibleOf(email) && accessibleOf(password));
  EXPECT_EQ(accessibleOf(email)->text(QAccessible::Name), "Email");
  EXPECT_EQ(accessibleOf(email)->role(), QAccessible::EditableText);
  EXPECT_EQ(accessibleOf(email)->text(QAccessible::Description), "");
  // Qt leaves a password editor unnamed, so the field around it is a group with the name.
  EXPECT_EQ(accessibleOf(password)->role(), QAccessible::EditableText);
  EXPECT_TRUE(accessibleOf(password)->state().passwordEdit);
  QAccessibleInterface* group = accessibleOf(password)->parent();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), "Password");
  EXPECT_EQ(accessibleOf(password)->text(QAccessible::Description), "Password");

  password->forceActiveFocus();
  scene->key(Qt::Key_Return);  // submits the empty form
  EXPECT_EQ(accessibleOf(email)->text(QAccessible::Description), "Enter your email");
  QQuickItem* note = findItem(scene->find("authEmailField"), "fieldNote");
  ASSERT_TRUE(note && note->isVisible());
  ASSERT_TRUE(accessibleOf(note));
  EXPECT_EQ(accessibleOf(note)->role(), QAccessible::AlertMessage);
  EXPECT_EQ(accessibleOf(note)->text(QAccessible::Name), "Enter your email");

  scene->input("authEmailField")->forceActiveFocus();
  scene->type("ada@example");
  password->forceActiveFocus();
  scene->key(Qt::Key_Return);
  EXPECT_EQ(accessibleOf(email)->text(QAccessible::Description), "Enter a valid email address.");

  // What is typed into the password field never reaches the accessible tree in the clear.
  password->forceActiveFocus();
  scene->type("hunter22");
  QAccessibleInterface* secret = accessibleOf(password);
  EXPECT_FALSE(secret->text(QAccessible::Value).contains("hunter"));
  EXPECT_FALSE(secret->text(QAccessible::Name).contains("hunter"));
  if (QAccessibleTextInterface* text = secret->textInterface()) {
    EXPECT_FALSE(text->text(0, text->characterCount()).contains("hunter"));
  }
  if (QAccessibleValueInterface* value = secret->valueInterface()) {
    EXPECT_FALSE(value->currentValue().toString().contains("hunter"));
  }
}

TEST_F(AuthScreenAccessTest, TheBannerIsAnAlertWithoutAPlaceholderDescription) {
  openDoor("googleDoor");
  gateway->signInFailure = AuthFailure(QStringLiteral("provider-failed"));
  gateway->arrive();
  ASSERT_TRUE(waitUntil([&] { return scene->find("authErrorBanner") != nullptr; }));
  QAccessibleInterface* banner = accessibleOf(scene->find("authErrorBanner"));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->role(), QAccessible::AlertMessage);
  EXPECT_TRUE(banner->text(QAccessible::Name).startsWith("Couldn't sign in."));
  EXPECT_EQ(banner->text(QAccessible::Description), "");
}

TEST_F(AuthScreenAccessTest, TheBrowserWaitIsReadOut) {
  openDoor("googleDoor");
  ASSERT_TRUE(waitUntil([&] { return scene->find("authBrowserWaitText") != nullptr; }));
  QAccessibleInterface* wait = accessibleOf(scene->find("authBrowserWaitText"));
  ASSERT_TRUE(wait);
  EXPECT_EQ(wait->role(), QAccessible::AlertMessage);
  EXPECT_EQ(wait->text(QAccessible::Name), "Finish signing in using your browser.");
}

TEST_F(AuthScreenAccessTest, EachButtonOffersItsPressOnceAndThePressWorks) {
  const QString press = QAccessibleActionInterface::pressAction();
  for (const char* name : {"googleDoor", "appleDoor", "authEmailDoor"}) {
    EXPECT_EQ(actionsOf(scene->find(name)).count(press), 1) << name;
  }
  accessibleOf(scene->find("authEmailDoor"))->actionInterface()->doAction(press);
  ASSERT_TRUE(waitUntil([&] { return scene->find("authEmailField") != nullptr; }));

  // The selector: a named tab list whose tabs select on their press action.
  QQuickItem* selector = scene->find("authModeSelector");
  EXPECT_EQ(accessibleOf(selector)->role(), QAccessible::PageTabList);
  EXPECT_EQ(accessibleOf(selector)->text(QAccessible::Name), "Sign in or sign up");
  QQuickItem* signUp = findItem(selector, "segment1");
  EXPECT_EQ(actionsOf(signUp).count(press), 1);
  accessibleOf(signUp)->actionInterface()->doAction(press);
  QCoreApplication::processEvents();
  EXPECT_EQ(accessibleOf(scene->find("authSubmit"))->text(QAccessible::Name), "Create account");
  EXPECT_TRUE(accessibleOf(signUp)->state().selected);
  EXPECT_EQ(actionsOf(scene->find("authSubmit")).count(press), 1);
}

TEST_F(AuthScreenAccessTest, EveryFocusableControlWearsTheFocusRing) {
  for (const char* name : {"googleDoor", "authEmailDoor", "termsLink", "privacyLink"}) {
    QQuickItem* control = scene->find(name);
    ASSERT_TRUE(ringOf(control)) << name;
    EXPECT_FALSE(ringOf(control)->isVisible()) << name;
    focusFromKeyboard(control);
    EXPECT_TRUE(ringOf(control)->isVisible()) << name;
    EXPECT_GT(ringOf(control)->width(), 10) << name;
  }
  openForm();
  QQuickItem* selector = scene->find("authModeSelector");
  focusFromKeyboard(selector);
  ASSERT_TRUE(ringOf(selector));
  EXPECT_TRUE(ringOf(selector)->isVisible());
}

TEST_F(AuthScreenAccessTest, TheOrSitsInTheMiddleOfItsLines) {
  QQuickItem* divider = scene->find("authOrDivider");
  ASSERT_TRUE(divider);
  const QList<QQuickItem*> parts = divider->childItems();
  ASSERT_EQ(parts.size(), 3);
  EXPECT_NEAR(parts[0]->width() + parts[1]->width() + parts[2]->width(), divider->width(), 0.5);
  EXPECT_NEAR(parts[0]->width(), parts[2]->width(), 0.5);
}

}  // namespace
