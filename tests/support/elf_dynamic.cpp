#include "tests/support/elf_dynamic.h"

#include <QFile>

#include <elf.h>

#include <cstring>

namespace lyrette::testing {

ElfDynamic readElfDynamic(const QString& path) {
  ElfDynamic result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray bytes = file.readAll();
  const auto read = [&bytes](auto& value, quint64 offset) {
    if (offset + sizeof value > quint64(bytes.size())) return false;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return true;
  };
  Elf64_Ehdr header;
  if (!read(header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    return result;
  result.read = true;
  for (int i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr dynamic;
    Elf64_Shdr strings;
    if (!read(dynamic, header.e_shoff + quint64(i) * header.e_shentsize) ||
        dynamic.sh_type != SHT_DYNAMIC ||
        !read(strings, header.e_shoff + quint64(dynamic.sh_link) * header.e_shentsize))
      continue;
    for (quint64 at = dynamic.sh_offset; at < dynamic.sh_offset + dynamic.sh_size;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      if (!read(entry, at) || entry.d_tag == DT_NULL) break;
      const quint64 name = strings.sh_offset + entry.d_un.d_val;
      if (name >= quint64(bytes.size())) continue;
      const QString text = QString::fromLatin1(bytes.constData() + name);
      if (entry.d_tag == DT_NEEDED) result.needed << text;
      if (entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH)
        result.runPaths << text.split(QLatin1Char(':'));
    }
  }
  return result;
}

}  // namespace lyrette::testing
