// The single-instance door: a later start of the app hands its links to the running one over
// a local socket in the user's runtime folder; whatever comes through is untrusted text.

#include "core/app/links/link_channel.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::waitUntil;

namespace {

class LinkChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    path = runtime.path() + "/lyrette-links";
  }

  // Sends raw bytes as one message, the way another start would.
  static void send(const QString& at, const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(at);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {
    }
    socket.disconnectFromServer();
  }

  QTemporaryDir runtime;
  QString path;
  LinkIntake intake;
  LogCapture log;
};

TEST_F(LinkChannelTest, ASecondProcessHandsItsLinkToTheFirstAndExits) {
  auto claim = LinkChannel::claim(path, {});
  ASSERT_TRUE(claim.channel);
  EXPECT_FALSE(claim.forwarded);
  claim.channel->attachTo(intake);
  // Only the owner may reach the socket.
  const auto mode = QFileInfo(path).permissions();
  EXPECT_FALSE(mode & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                       QFileDevice::WriteGroup));

  // Named by the test's environment rather than compiled in: a path in the object would differ
  // for every checkout and keep ccache from reusing it.
  const QString app = qEnvironmentVariable("LYRETTE_APP_PATH");
  ASSERT_FALSE(app.isEmpty()) << "LYRETTE_APP_PATH must name the lyrette program (ctest sets it)";
  QProcess second;
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  second.setProcessEnvironment(environment);
  second.start(app, {"lyrette://i/second-start"});
  ASSERT_TRUE(second.waitForStarted(10000));
  ASSERT_TRUE(
      waitUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_TRUE(waitUntil([&] { return intake.inviteSlot().value().has_value(); }));
  EXPECT_EQ(intake.inviteSlot().take(), InviteLink::fromToken("second-start"));
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                  .contains("Handed 1 link(s) to the running instance"));
}

TEST_F(LinkChannelTest, ASecondStartHandsOverWhatFitsAndSaysWhatItDropped) {
  auto channel = LinkChannel::claim(path, {}).channel;
  ASSERT_TRUE(channel);
  channel->attachTo(intake);
  QSignalSpy received(channel.get(), &LinkStream::link);

  QStringList links;
  for (int i = 0; i < 20; ++i) links << QStringLiteral("lyrette://i/start-%1").arg(i);
  // Alone over the message's size: it could never go, the rest still does.
  links.insert(3, "https://lyrette.app/s?text=" + QString(LinkChannel::maxMessageBytes, 'a'));
  const auto second = LinkChannel::claim(path, links);
  ASSERT_TRUE(second.forwarded);
  ASSERT_TRUE(waitUntil([&] { return received.size() == LinkChannel::maxLinksPerMessage; }));
  EXPECT_EQ(received.first().first().toUrl(), QUrl("lyrette://i/start-0"));
  EXPECT_EQ(received.last().first().toUrl(), QUrl("lyrette://i/start-15"));
  EXPECT_EQ(log.matching("Handed 16 link(s) to the running instance").size(), 1);
  EXPECT_EQ(log.matching("[LinkChannel] Dropped 5 link(s)").size(), 1);
  EXPECT_TRUE(log.matching("A message with").isEmpty());

  // What fits is kept in order, within both caps.
  const QStringList few{"lyrette://i/a", "lyrette://i/b"};
  EXPECT_EQ(LinkChannel::fitting(few), few);
  EXPECT_EQ(LinkChannel::fitting(links).size(), LinkChannel::maxLinksPerMessage);
  EXPECT_LE(LinkChannel::fitting(links).join('\n').toUtf8().size(), LinkChannel::maxMessageBytes);
}

TEST_F(LinkChannelTest, AFirstStartKeepsItsOwnLinksUntilTheIntakeIsAttached) {
  auto claim = LinkChannel::claim(
      path, LinkChannel::linkArguments({"lyrette", "--verbose", "lyrette://share?text=hi+there"}));
  ASSERT_TRUE(claim.channel);
  EXPECT_FALSE(intake.sharedTextSlot().value());
  claim.channel->attachTo(intake);
  EXPECT_EQ(intake.sharedTextSlot().value().value().text(), "hi there");
}

TEST_F(LinkChannelTest, ASocketNobodyListensOnIsReplaced) {
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  auto claim = LinkChannel::claim(path, {});
  ASSERT_TRUE(claim.channel);
  EXPECT_TRUE(claim.channel->isListening());
  // A second claim now goes to the first.
  const auto second = LinkChannel::claim(path, {"lyrette://i/abc"});
  EXPECT_TRUE(second.forwarded);
  EXPECT_FALSE(second.channel);
}

TEST_F(LinkChannelTest, AMessageOverTheCapIsRefusedWhole) {
  auto channel = LinkChannel::claim(path, {}).channel;
  ASSERT_TRUE(channel);
  channel->attachTo(intake);
  QByteArray big = "lyrette://i/abc\n";
  big.append(QByteArray(LinkChannel::maxMessageBytes, 'a'));
  send(path, big);
  ASSERT_TRUE(waitUntil([&] { return !log.matching("[LinkChannel] A message over").isEmpty(); }));
  EXPECT_FALSE(intake.inviteSlot().value());

  // The channel still serves the next start.
  send(path, "lyrette://i/after-the-big-one");
  ASSERT_TRUE(waitUntil([&] { return intake.inviteSlot().value().has_value(); }));
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("after-the-big-one"));
}

TEST_F(LinkChannelTest, UnsafeOrForeignLinksAreRefusedAndNeverLogged) {
  auto channel = LinkChannel::claim(path, {}).channel;
  ASSERT_TRUE(channel);
  channel->attachTo(intake);
  QSignalSpy links(channel.get(), &LinkStream::link);
  send(path,
       "file:///home/secret-token/.ssh/id_rsa\n"
       "javascript:alert(1)\n"
       "lyrette://i/abc\x01secret-token\n"
       "lyrette://i/abc\rsecret-token\n"
       "lyrette://share?text=%ZZsecret-token\n"
       "/usr/bin/secret-token\n"
       "https://lyrette.app/i/good-one");
  ASSERT_TRUE(waitUntil([&] { return links.size() == 1; }));
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("good-one"));
  EXPECT_EQ(log.matching("[LinkChannel] Refused a link").size(), 6);
  EXPECT_TRUE(log.matching("secret-token").isEmpty());

  send(path, QByteArray("lyrette://i/\xff\xfe"));
  ASSERT_TRUE(waitUntil([&] { return !log.matching("not UTF-8").isEmpty(); }));

  QByteArray many;
  for (int i = 0; i <= LinkChannel::maxLinksPerMessage; ++i) many += "lyrette://i/many\n";
  send(path, many);
  ASSERT_TRUE(waitUntil([&] { return !log.matching("links was refused").isEmpty(); }));
  EXPECT_EQ(links.size(), 1);
}

TEST(LinkChannelArgumentsTest, OnlyNonOptionArgumentsAfterTheProgramAreLinks) {
  EXPECT_EQ(LinkChannel::linkArguments({"lyrette"}), QStringList{});
  EXPECT_EQ(LinkChannel::linkArguments({"lyrette", "-x", "--share-target", "lyrette://i/a", "b"}),
            (QStringList{"lyrette://i/a", "b"}));
}

TEST(LinkChannelPathTest, TheSocketLivesInTheUsersPrivateRuntimeFolder) {
  const QString path = LinkChannel::defaultPath();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_EQ(QFileInfo(path).absolutePath(),
            QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
  EXPECT_EQ(QFileInfo(path).fileName(), "lyrette-links");
}

}  // namespace
