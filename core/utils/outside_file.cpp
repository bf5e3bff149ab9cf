#include "core/utils/outside_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace lyrette {

namespace {

OutsideFile refused(OutsideFile::Status status, QString problem) {
  OutsideFile file;
  file.status = status;
  file.problem = std::move(problem);
  return file;
}

OutsideFile failed(const QString& path, int error) {
  // A folder on the way that is not one: nothing stands at the path either.
  const bool absent = error == ENOENT || error == ENOTDIR;
  return refused(
      absent ? OutsideFile::Status::missing : OutsideFile::Status::unreadable,
      QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

OutsideFile tooLarge(const QString& path, qint64 maxBytes) {
  return refused(OutsideFile::Status::tooLarge,
                 QStringLiteral("cannot read %1: larger than %2 bytes").arg(path).arg(maxBytes));
}

// Why a file of this kind and size is not read, or none.
std::optional<OutsideFile> refusalOf(const QString& path, const struct stat& info,
                                     qint64 maxBytes) {
  if (!S_ISREG(info.st_mode)) {
    return refused(OutsideFile::Status::notRegular,
                   QStringLiteral("cannot read %1: not a regular file").arg(path));
  }
  if (info.st_size > maxBytes) return tooLarge(path, maxBytes);
  return std::nullopt;
}

// Up to maxBytes + 1 bytes: one past the cap tells a file that grew after it was measured.
std::optional<OutsideFile> readAll(int fd, const QString& path, qint64 known, qint64 maxBytes,
                                   QByteArray& bytes) {
  bytes.resize(qsizetype(std::min(known, maxBytes) + 1));
  qsizetype filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      if (filled > maxBytes) return tooLarge(path, maxBytes);
      bytes.resize(qsizetype(std::min<qint64>(qint64(filled) * 2, maxBytes + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(path, errno);
    if (n == 0) break;
    filled += n;
  }
  if (filled > maxBytes) return tooLarge(path, maxBytes);
  bytes.resize(filled);
  return std::nullopt;
}

}  // namespace

OutsideFile readOutsideFile(const QString& path, qint64 maxBytes) {
  const QByteArray name = QFile::encodeName(path);
  // Refused before it is opened: opening a FIFO for reading waits for a writer.
  struct stat named {};
  if (::stat(name.constData(), &named) != 0) return failed(path, errno);
  if (auto refusal = refusalOf(path, named, maxBytes)) return *refusal;
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return failed(path, errno);
  // What was opened is what is read: another file may have taken the name meanwhile.
  OutsideFile file;
  struct stat opened {};
  std::optional<OutsideFile> refusal = ::fstat(fd, &opened) != 0
                                           ? std::optional(failed(path, errno))
                                           : refusalOf(path, opened, maxBytes);
  if (!refusal) refusal = readAll(fd, path, opened.st_size, maxBytes, file.bytes);
  ::close(fd);
  if (refusal) return *refusal;
  file.status = OutsideFile::Status::read;
  return file;
}

}  // namespace lyrette
