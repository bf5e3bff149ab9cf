#pragma once

#include <QString>
#include <QStringList>

namespace lyrette::testing {

// What an ELF64 program's dynamic section asks of the dynamic linker.
struct ElfDynamic {
  bool read = false;   // false when the file is not an ELF64 program
  QStringList needed;  // the shared libraries, DT_NEEDED
  // The folders searched first, DT_RUNPATH and DT_RPATH, split at ':' (an empty one kept: the
  // loader reads it as the working folder).
  QStringList runPaths;
};

ElfDynamic readElfDynamic(const QString& path);

}  // namespace lyrette::testing
