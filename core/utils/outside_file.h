#pragma once

#include <QByteArray>
#include <QString>

namespace lyrette {

// A file read from outside the app's own making (one the user picked, one an earlier run or
// another program left): read only when it is a regular file within a size cap. It is opened
// without blocking and checked again once open, so a FIFO or a device put in its place never
// holds the reader, and its size is known before a byte is read.
struct OutsideFile {
  enum class Status { read, missing, notRegular, tooLarge, unreadable };
  Status status = Status::missing;
  QByteArray bytes;
  // Why it was not read, for the log; empty when it was.
  QString problem;

  bool isRead() const { return status == Status::read; }
};

// Blocks while the file is read: call it off the UI thread.
OutsideFile readOutsideFile(const QString& path, qint64 maxBytes);

}  // namespace lyrette
