// The program itself in its share-target role: text piped to standard input opens the share
// window, which lands the text and, with nobody signed in, asks to sign in first.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class ShareTargetEntryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void textOnStandardInputOpensTheShareWindow() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    // From the test's environment (ctest sets it), so that no build path is compiled in.
    const QString executable = qEnvironmentVariable("LYRETTE_EXECUTABLE");
    QVERIFY2(!executable.isEmpty(), "LYRETTE_EXECUTABLE must name the lyrette program");
    program.start(executable, {QStringLiteral("--share-target")});
    QVERIFY(program.waitForStarted());
    const QByteArray shared = "Listen: https://open.example/track/42\n";
    program.write(shared);
    program.closeWriteChannel();

    QByteArray log;
    const auto waitFor = [&](const QByteArray& line) {
      for (int i = 0; i < 600 && !log.contains(line); ++i) {
        program.waitForReadyRead(100);
        log += program.readAllStandardError();
        if (program.state() == QProcess::NotRunning) break;
      }
      return log.contains(line);
    };
    const bool landed = waitFor("[ShareTargetStateController] Landed 38 characters, signed out");
    const bool asked = waitFor("[ShareTargetScreen] Asking to sign in first");
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    QVERIFY2(landed, log.constData());
    QVERIFY2(asked, log.constData());
    QVERIFY(running);
    // The shared text itself never reaches the log.
    QVERIFY(!log.contains("open.example"));
  }
};

QTEST_GUILESS_MAIN(ShareTargetEntryTest)
#include "share_target_entry_test.moc"
