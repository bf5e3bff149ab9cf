#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace lyrette {

// What a finished child process said.
struct ProcessResult {
  int exitCode = 0;
  QString standardOutput;
  QString standardError;
};

// Runs a program with an argument list, never through a shell; none when it cannot be started.
using ProcessRunner = std::function<QCoro::Task<std::optional<ProcessResult>>(
    QString program, QStringList arguments)>;

// A child process that ran and failed.
class ProcessFailure : public std::runtime_error {
 public:
  ProcessFailure(QString executable, QStringList arguments, QString message, int exitCode);
  const QString executable;
  const QStringList arguments;
  const QString message;
  const int exitCode;
};

// Makes an installed copy (an AppImage) the user's handler of lyrette:// links: a hidden desktop
// entry in the user's applications folder, made the default for the scheme's MIME type with
// the standard desktop tools. Where a package installed the app's own entry for the scheme, that
// one stays the handler: a user entry of the same name would hide it.
class DesktopScheme {
 public:
  static constexpr auto scheme = "lyrette";
  static constexpr auto mimeType = "x-scheme-handler/lyrette";
  static constexpr auto entryName = "app.lyrette.desktop";

  // The real child processes by default.
  explicit DesktopScheme(ProcessRunner runner = {});

  // The whole registration with the process's environment; never fails, every error is
  // logged as a warning.
  QCoro::Task<> register_();

  static QString linuxEntry(const QString& imagePath);
  static QString desktopExecQuote(const QString& path);
  static std::optional<QString> linuxApplicationsDir(const QProcessEnvironment& environment);
  // The installed copy's entry (app.lyrette.desktop in the applications folder of a system
  // data folder, XDG_DATA_DIRS) when it handles the scheme; none otherwise.
  static std::optional<QString> installedSchemeEntry(const QProcessEnvironment& environment);

  QCoro::Task<> _registerLinux(QProcessEnvironment environment);
  // The current default handler; empty when the query failed; none when xdg-mime cannot run.
  QCoro::Task<std::optional<QString>> _linuxDefaultHandler();
  QCoro::Task<> _writeEntry(QString file, QString contents, QString dir);

  static ProcessRunner processRunner();

 private:
  ProcessRunner _run;
};

}  // namespace lyrette
