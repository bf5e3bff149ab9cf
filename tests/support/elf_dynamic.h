#pragma once

#include <QString>
#include <QStringList>

namespace lyrette::testing {

// What an ELF64 program's dynamic section asks of the dynamic linker.
struct ElfDynamic {
  bool read = false;     // false when the file is not an ELF64 program
  QStringList needed;    // the shared libraries, DT_NEEDED
  QStringList runPaths;  // the folders searched first, DT_RUNPATH and DT_RPATH, split at ':'
};

ElfDynamic readElfDynamic(const QString& path);

}  // namespace lyrette::testing
