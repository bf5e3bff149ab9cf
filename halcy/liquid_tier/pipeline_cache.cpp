#include "halcy/liquid_tier/pipeline_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace halcy {

namespace {

constexpr char kSave[] = "QSG_RHI_PIPELINE_CACHE_SAVE";
constexpr char kLoad[] = "QSG_RHI_PIPELINE_CACHE_LOAD";

// What this process handed Qt: the kept file and the new one beside it that Qt reads and
// writes. Qt puts its lock files beside both, so neither may be anywhere else.
struct Handed {
  QString kept;
  QString staged;
  // The staged copy as it was made; Qt's writing changes it.
  struct stat copied {};
  bool hasCopy = false;
};

Handed& handed() {
  static Handed files;
  return files;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A descriptor of path when it is a regular file, not a link, of 1 byte to
// kHalcyPipelineCacheMaxBytes; else -1. Opened without blocking: a FIFO there would wait for a
// writer.
int openChecked(const QString& path, struct stat& info) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      info.st_size > kHalcyPipelineCacheMaxBytes) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The checked contents of the kept file in a new file at staged, for Qt to read.
bool copyChecked(const QString& kept, const QString& staged, struct stat& copied) {
  struct stat info {};
  const int in = openChecked(kept, info);
  if (in < 0) return false;
  QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(in, bytes.data() + filled, size_t(bytes.size() - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += n;
  }
  ::close(in);
  if (filled != bytes.size()) return false;
  const QByteArray name = QFile::encodeName(staged);
  const int out =
      ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) return false;
  const bool whole = ::write(out, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                     ::fstat(out, &copied) == 0;
  ::close(out);
  if (!whole) ::unlink(name.constData());
  return whole;
}

}  // namespace

QString halcyPipelineCacheFile() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
         QStringLiteral("/pipelines.cache");
}

void halcyKeepPipelineCache(const QString& file) {
  Handed& files = handed();
  // Once per process (Qt reads the setting once), and never over the user's own.
  if (!files.kept.isEmpty() || file.isEmpty() || qEnvironmentVariableIsSet(kSave) ||
      qEnvironmentVariableIsSet(kLoad))
    return;
  const QFileInfo info(file);
  // Qt writes the file but does not make its folder.
  if (!QDir().mkpath(info.absolutePath())) return;
  QDir folder = info.absoluteDir();
  // What runs that ended before they stored left, and their lock files (a run that still goes
  // has its Qt write its file again at its end).
  for (const QString& left : folder.entryList({QStringLiteral(".pipelines.cache-*")},
                                              QDir::Files | QDir::Hidden | QDir::System))
    folder.remove(left);
  files.kept = info.absoluteFilePath();
  // A name nobody can guess, beside the kept file.
  files.staged =
      folder.filePath(QStringLiteral(".pipelines.cache-%1")
                          .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
  qputenv(kSave, QFile::encodeName(files.staged));
  // Before the first run has kept it there is nothing to read, and Qt would warn.
  files.hasCopy = copyChecked(files.kept, files.staged, files.copied);
  if (files.hasCopy) qputenv(kLoad, QFile::encodeName(files.staged));
}

void halcyStorePipelineCache() {
  Handed& files = handed();
  if (files.staged.isEmpty()) return;
  const QByteArray staged = QFile::encodeName(files.staged);
  struct stat info {};
  const int fd = openChecked(files.staged, info);
  if (fd >= 0) ::close(fd);
  // Nothing written (no GPU scene graph), or nothing worth keeping.
  const bool written = fd >= 0 && !(files.hasCopy && sameFile(info, files.copied));
  // A rename replaces the name itself, whatever stands there (a link, a FIFO); a folder stays.
  if (!written || ::rename(staged.constData(), QFile::encodeName(files.kept).constData()) != 0)
    ::unlink(staged.constData());
  files.hasCopy = false;
}

}  // namespace halcy
