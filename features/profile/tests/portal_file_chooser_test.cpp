// The file chooser portal over a real session bus: a stand-in portal on its own connection
// answers as the desktop's does.

#include "features/profile/data/portal_file_chooser.h"
#include "core/utils/app_clock.h"
#include "tests/support/testing.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

// A portal's request object: the caller may close it.
class FakeRequest : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

 public:
  bool closed = false;

 public Q_SLOTS:
  void Close() { closed = true; }
};

class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

 public:
  explicit FakePortal(QDBusConnection bus) : _bus(bus) {}

  uint answerCode = 0;
  // A back end that hangs: the request is made, no answer ever comes.
  bool answers = true;
  QStringList uris;
  QString parent;
  QString title;
  QVariantMap options;
  FakeRequest request;

 public Q_SLOTS:
  QDBusObjectPath OpenFile(const QString& window, const QString& asked, const QVariantMap& given,
                           const QDBusMessage& message) {
    parent = window;
    title = asked;
    options = given;
    QString sender = message.service().mid(1);
    sender.replace('.', '_');
    const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                         given.value("handle_token").toString();
    _bus.registerObject(path, &request, QDBusConnection::ExportAllSlots);
    if (!answers) return QDBusObjectPath(path);
    // The user answers a moment later.
    QTimer::singleShot(20, this, [this, path] {
      QDBusMessage response =
          QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
      response << answerCode << QVariantMap{{"uris", uris}};
      _bus.send(response);
    });
    return QDBusObjectPath(path);
  }

 private:
  QDBusConnection _bus;
};

TEST(PortalFileChooserTest, TheDesktopsChooserAnswersWithTheFileOrACancel) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
  QDBusConnection side = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal");
  FakePortal portal(side);
  ASSERT_TRUE(side.registerObject("/org/freedesktop/portal/desktop", &portal,
                                  QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(side.registerService("org.freedesktop.portal.Desktop"));

  PortalFileChooser chooser;
  const PortalFileChooser::Request request{
      "Change photo", "Bilder", {"*.jpg", "*.png"}, "/home/ada/Pictures", "x11:3a00007"};
  portal.uris = {"file:///home/ada/Pictures/me.jpg"};
  EXPECT_EQ(lyrette::testing::run(chooser.openFile(request)),
            std::optional(QUrl("file:///home/ada/Pictures/me.jpg")));
  // Modal to the app's window, which the desktop knows by its handle.
  EXPECT_EQ(portal.parent, "x11:3a00007");
  EXPECT_TRUE(portal.options.value("modal").toBool());
  EXPECT_EQ(portal.title, "Change photo");
  EXPECT_EQ(portal.options.value("current_folder").toByteArray(),
            QByteArray("/home/ada/Pictures\0", 19));
  EXPECT_FALSE(portal.options.value("multiple").toBool());
  EXPECT_TRUE(portal.options.contains("filters"));

  portal.answerCode = 1;  // the user closed the chooser
  EXPECT_EQ(lyrette::testing::run(chooser.openFile(request)), std::nullopt);

  side.unregisterService("org.freedesktop.portal.Desktop");
  QDBusConnection::disconnectFromBus("portal");
}

// A portal whose back end hangs leaves the request unanswered: it is closed after a while and
// the chooser is not asked again, so the caller's own dialog serves from then on.
TEST(PortalFileChooserTest, AChooserThatNeverAnswersIsGivenUp) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
  QDBusConnection side = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal");
  FakePortal portal(side);
  portal.answers = false;
  ASSERT_TRUE(side.registerObject("/org/freedesktop/portal/desktop", &portal,
                                  QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(side.registerService("org.freedesktop.portal.Desktop"));

  lyrette::ManualClock clock;
  PortalFileChooser chooser(nullptr, clock);
  auto choosing = chooser.openFile({"Change photo", "Images", {"*.jpg"}, {}});
  // The request stands once the portal has answered the call and the wait has begun.
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return clock.pendingTimers() == 1; }));
  // No parent to name without a window.
  EXPECT_EQ(portal.parent, QString());
  clock.advance(PortalFileChooser::kPatience - std::chrono::milliseconds(1));
  QCoreApplication::processEvents();
  EXPECT_FALSE(choosing.isReady());
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(lyrette::testing::run(std::move(choosing)), std::nullopt);
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return portal.request.closed; }));
  EXPECT_THROW(lyrette::testing::run(chooser.openFile({"Change photo", "Images", {"*.jpg"}, {}})),
               PortalUnavailable);

  side.unregisterService("org.freedesktop.portal.Desktop");
  QDBusConnection::disconnectFromBus("portal");
}

TEST(PortalFileChooserTest, WithoutAPortalTheCallerIsToldSo) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
  ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
      "org.freedesktop.portal.Desktop"));
  PortalFileChooser chooser;
  EXPECT_THROW(lyrette::testing::run(chooser.openFile({"Change photo", "Images", {"*.jpg"}, {}})),
               PortalUnavailable);
}

}  // namespace

#include "portal_file_chooser_test.moc"
