// The file chooser portal over a real session bus: a stand-in portal on its own connection
// answers as the desktop's does.

#include "features/profile/data/portal_file_chooser.h"
#include "tests/support/testing.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

 public:
  explicit FakePortal(QDBusConnection bus) : _bus(bus) {}

  uint answerCode = 0;
  QStringList uris;
  QString title;
  QVariantMap options;

 public Q_SLOTS:
  QDBusObjectPath OpenFile(const QString&, const QString& asked, const QVariantMap& given,
                           const QDBusMessage& message) {
    title = asked;
    options = given;
    QString sender = message.service().mid(1);
    sender.replace('.', '_');
    const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                         given.value("handle_token").toString();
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
      "Change photo", "Bilder", {"*.jpg", "*.png"}, "/home/ada/Pictures"};
  portal.uris = {"file:///home/ada/Pictures/me.jpg"};
  EXPECT_EQ(lyrette::testing::run(chooser.openFile(request)),
            std::optional(QUrl("file:///home/ada/Pictures/me.jpg")));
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
