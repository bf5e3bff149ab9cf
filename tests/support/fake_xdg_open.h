#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lyrette::testing {

// A stand-in xdg-open first on PATH: it records each link it is given and ends with status,
// as the desktop's opener does when it finds no browser (non-zero) or hands the link on (0).
class FakeXdgOpen {
 public:
  explicit FakeXdgOpen(int status) : _path(qgetenv("PATH")) {
    QFile script(_dir.filePath("xdg-open"));
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\nexit " +
                 QByteArray::number(status) + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", _dir.path().toUtf8() + ":" + _path);
  }
  ~FakeXdgOpen() { qputenv("PATH", _path); }
  FakeXdgOpen(const FakeXdgOpen&) = delete;
  FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

  // The links handed to it, in order.
  QStringList opened() const {
    QFile file(_dir.filePath("opened"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir _dir;
  QByteArray _path;
};

}  // namespace lyrette::testing
