#include "core/app/links/desktop_scheme.h"

#include "core/app/app_image.h"
#include "core/app/links/incoming_formats.h"
#include "core/utils/logging/logger.h"

#include <QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace lyrette {

namespace {

constexpr int toolTimeoutMs = 30'000;

// The entry is read by the desktop, written by its owner; the folders the app makes are the
// user's own, whatever the umask.
constexpr QFileDevice::Permissions entryPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::ReadOther;
constexpr QFileDevice::Permissions folderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes every missing folder of path with folderPermissions.
bool makePrivatePath(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return true;
  if (info.exists()) return false;
  const QString parent = info.absolutePath();
  if (parent != info.absoluteFilePath() && !makePrivatePath(parent)) return false;
  return QDir().mkdir(info.absoluteFilePath(), folderPermissions) || QFileInfo(path).isDir();
}

// A file name is free to hold line breaks: in an Exec line they would start new keys.
bool usableImagePath(const QString& path) {
  return QFileInfo(path).isAbsolute() && !holdsControlCharacters(path);
}

QStringList makeDefaultArguments() {
  return {QStringLiteral("default"), QString::fromLatin1(DesktopScheme::entryName),
          QString::fromLatin1(DesktopScheme::mimeType)};
}

QStringList queryArguments() {
  return {QStringLiteral("query"), QStringLiteral("default"),
          QString::fromLatin1(DesktopScheme::mimeType)};
}

// The error of a failed "xdg-mime default", named by its first argument only.
ProcessFailure makeDefaultFailure(const QString& message, int exitCode) {
  return ProcessFailure(QStringLiteral("xdg-mime"), {QStringLiteral("default")}, message, exitCode);
}

}  // namespace

ProcessFailure::ProcessFailure(QString executable, QStringList arguments, QString message,
                               int exitCode)
    : std::runtime_error(QStringLiteral("%1 %2 exited with %3: %4")
                             .arg(executable, arguments.join(QLatin1Char(' ')))
                             .arg(exitCode)
                             .arg(message.trimmed())
                             .toStdString()),
      executable(std::move(executable)),
      arguments(std::move(arguments)),
      message(std::move(message)),
      exitCode(exitCode) {}

ProcessRunner DesktopScheme::processRunner() {
  return [](QString program, QStringList arguments) -> QCoro::Task<std::optional<ProcessResult>> {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    // The start is a fork and exec, answered within milliseconds; a program that is not
    // there is only reported through an error signal, which the coroutine form misses.
    if (!process.waitForStarted(toolTimeoutMs)) co_return std::nullopt;
    co_await qCoro(process).waitForFinished(toolTimeoutMs);
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(1000);
      co_return ProcessResult{-1, {}, QString::fromLatin1("timed out")};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    co_return ProcessResult{code, QString::fromUtf8(process.readAllStandardOutput()),
                            QString::fromUtf8(process.readAllStandardError())};
  };
}

DesktopScheme::DesktopScheme(ProcessRunner runner)
    : _run(runner ? std::move(runner) : processRunner()) {}

QCoro::Task<> DesktopScheme::register_() {
  try {
    auto registering = _registerLinux(QProcessEnvironment::systemEnvironment());
    co_await std::move(registering);
  } catch (const std::exception& error) {
    logWarning(QString::fromLatin1("Scheme: registration failed (%1)")
                   .arg(QString::fromUtf8(error.what())));
  }
}

QString DesktopScheme::desktopExecQuote(const QString& path) {
  QString escaped;
  for (const QChar c : path) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      escaped += QLatin1Char('\\');
    }
    escaped += c;
  }
  QString quoted = QLatin1Char('"') + escaped + QLatin1Char('"');
  quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  quoted.replace(QLatin1String("%"), QLatin1String("%%"));
  return quoted;
}

QString DesktopScheme::linuxEntry(const QString& imagePath) {
  return QString::fromLatin1(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Lyrette\n"
             "Exec=%1 %u\n"
             "MimeType=%2;\n"
             "NoDisplay=true\n"
             "Terminal=false\n")
      .arg(desktopExecQuote(imagePath), QString::fromLatin1(mimeType));
}

std::optional<QString> DesktopScheme::linuxApplicationsDir(const QProcessEnvironment& environment) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
  const QString dataHome = environment.value(QString::fromLatin1("XDG_DATA_HOME"));
  if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)) {
    return dataHome + QString::fromLatin1("/applications");
  }
  const QString home = environment.value(QString::fromLatin1("HOME"));
  if (!home.isEmpty()) return home + QString::fromLatin1("/.local/share/applications");
  return std::nullopt;
}

std::optional<QString> DesktopScheme::installedSchemeEntry(const QProcessEnvironment& environment) {
  QString dirs = environment.value(QString::fromLatin1("XDG_DATA_DIRS"));
  if (dirs.isEmpty()) dirs = QString::fromLatin1("/usr/local/share/:/usr/share/");
  for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    // Relative folders are invalid and ignored, as the XDG rules say.
    if (!QDir::isAbsolutePath(dir)) continue;
    const QString file = QDir(dir).filePath(QString::fromLatin1("applications/%1").arg(entryName));
    QFile entry(file);
    if (!entry.open(QIODevice::ReadOnly)) continue;
    // The first folder that has the entry is the one the desktop reads.
    for (const QByteArray& line : entry.readAll().split('\n')) {
      if (!line.startsWith("MimeType=")) continue;
      const QList<QByteArray> types = line.mid(int(qstrlen("MimeType="))).trimmed().split(';');
      if (types.contains(QByteArray(mimeType))) return file;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

QCoro::Task<> DesktopScheme::_registerLinux(QProcessEnvironment environment) {
  // Only the image this process runs from: an inherited APPIMAGE names another program.
  const QString image = runningAppImage(environment).value_or(QString());
  const auto dir = linuxApplicationsDir(environment);
  if (image.isEmpty() || !dir) {
    logInfo(QString::fromLatin1("Scheme: not an AppImage, lyrette:// stays unregistered"));
    co_return;
  }
  if (!usableImagePath(image)) {
    logWarning(
        QString::fromLatin1("Scheme: the AppImage path is not absolute or holds control "
                            "characters, lyrette:// stays unregistered"));
    co_return;
  }
  if (const auto installed = installedSchemeEntry(environment)) {
    logInfo(QString::fromLatin1("Scheme: lyrette:// stays with the installed ") + *installed);
    co_return;
  }
  const QString file = *dir + QLatin1Char('/') + QString::fromLatin1(entryName);
  const QString wanted = linuxEntry(image);
  QFile existing(file);
  const bool upToDate =
      existing.open(QIODevice::ReadOnly) && QString::fromUtf8(existing.readAll()) == wanted;
  existing.close();

  auto asking = _linuxDefaultHandler();
  const auto current = co_await std::move(asking);
  if (!current) {
    if (!upToDate) {
      auto writing = _writeEntry(file, wanted, *dir);
      co_await std::move(writing);
    }
    logWarning(
        QString::fromLatin1("Scheme: xdg-mime not found, app.lyrette.desktop is in place but "
                            "not the default for x-scheme-handler/lyrette"));
    co_return;
  }
  if (upToDate && *current == QString::fromLatin1(entryName)) co_return;

  auto writing = _writeEntry(file, wanted, *dir);
  co_await std::move(writing);
  auto making = _run(QString::fromLatin1("xdg-mime"), makeDefaultArguments());
  const auto made = co_await std::move(making);
  if (!made) throw makeDefaultFailure(QString::fromLatin1("could not be started"), -1);
  if (made->exitCode != 0) throw makeDefaultFailure(made->standardError, made->exitCode);
  logInfo(QString::fromLatin1("Scheme: lyrette:// -> ") + image);
}

QCoro::Task<std::optional<QString>> DesktopScheme::_linuxDefaultHandler() {
  auto querying = _run(QString::fromLatin1("xdg-mime"), queryArguments());
  const auto answer = co_await std::move(querying);
  if (!answer) co_return std::nullopt;
  co_return answer->exitCode == 0 ? answer->standardOutput.trimmed() : QString();
}

QCoro::Task<> DesktopScheme::_writeEntry(QString file, QString contents, QString dir) {
  if (!makePrivatePath(dir)) throw std::runtime_error("cannot create " + dir.toStdString());
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(contents.toUtf8()) < 0 || !out.commit() ||
      !QFile::setPermissions(file, entryPermissions)) {
    throw std::runtime_error("cannot write " + file.toStdString() + ": " +
                             out.errorString().toStdString());
  }
  // A missing tool only means the desktop reads the folder later; its answer does not matter.
  auto updating = _run(QString::fromLatin1("update-desktop-database"), QStringList(dir));
  co_await std::move(updating);
}

}  // namespace lyrette
