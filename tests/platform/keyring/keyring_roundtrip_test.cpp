// The secure key store really stores: a key written through the Secret Service reads back.

#include <qt6keychain/keychain.h>

#include <QSignalSpy>
#include <QtTest>

namespace {
const QString service = QStringLiteral("lyrette-keyring-test");

QKeychain::Error runJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  QSignalSpy finished(&job, &QKeychain::Job::finished);
  job.start();
  if (!finished.wait(20000)) return QKeychain::OtherError;
  return job.error();
}
}  // namespace

class KeyringRoundtripTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void writesReadsAndDeletesOneKey() {
    QKeychain::WritePasswordJob write(service);
    write.setKey(QStringLiteral("auth.session"));
    write.setTextData(QStringLiteral("{\"uid\":\"u1\"}"));
    QCOMPARE(runJob(write), QKeychain::NoError);

    QKeychain::ReadPasswordJob read(service);
    read.setKey(QStringLiteral("auth.session"));
    QCOMPARE(runJob(read), QKeychain::NoError);
    QCOMPARE(read.textData(), QStringLiteral("{\"uid\":\"u1\"}"));

    QKeychain::DeletePasswordJob remove(service);
    remove.setKey(QStringLiteral("auth.session"));
    QCOMPARE(runJob(remove), QKeychain::NoError);

    QKeychain::ReadPasswordJob gone(service);
    gone.setKey(QStringLiteral("auth.session"));
    QCOMPARE(runJob(gone), QKeychain::EntryNotFound);
  }
};

QTEST_MAIN(KeyringRoundtripTest)
#include "keyring_roundtrip_test.moc"
