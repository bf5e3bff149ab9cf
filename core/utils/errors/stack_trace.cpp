#include "core/utils/errors/stack_trace.h"

#include <QStringList>

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace lyrette {

namespace {

constexpr int kMaxFrames = 64;

QString demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 && plain ? plain.get() : name);
}

struct DwflSession {
  DwflSession() {
    callbacks.find_elf = dwfl_linux_proc_find_elf;
    callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
    callbacks.debuginfo_path = &debuginfoPath;
    dwfl = dwfl_begin(&callbacks);
    if (!dwfl) return;
    if (dwfl_linux_proc_report(dwfl, getpid()) != 0 ||
        dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
      dwfl_end(dwfl);
      dwfl = nullptr;
    }
  }
  ~DwflSession() {
    if (dwfl) dwfl_end(dwfl);
  }
  DwflSession(const DwflSession&) = delete;
  DwflSession& operator=(const DwflSession&) = delete;

  Dwfl_Callbacks callbacks{};
  char* debuginfoPath = nullptr;
  Dwfl* dwfl = nullptr;
};

QString describeFrame(Dwfl* dwfl, Dwarf_Addr address) {
  const QString hex = QStringLiteral("0x") + QString::number(address, 16);
  Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, address) : nullptr;
  if (!module) return hex;
  const char* symbol = dwfl_module_addrname(module, address);
  QString text = symbol ? demangled(symbol) : hex;
  if (Dwfl_Line* line = dwfl_module_getsrc(module, address)) {
    int lineNumber = 0;
    if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
      return text + QStringLiteral(" at ") + QString::fromUtf8(file) + u':' +
             QString::number(lineNumber);
    }
  }
  const char* moduleName =
      dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (moduleName) text += QStringLiteral(" in ") + QString::fromUtf8(moduleName);
  if (symbol) text += u' ' + hex;
  return text;
}

}  // namespace

QString currentStack(int skipFrames) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  DwflSession session;
  QStringList lines;
  // Frame 0 is this function.
  for (int i = 1 + std::max(0, skipFrames); i < count; ++i) {
    // A return address points past its call; one byte back lands on the call's own line.
    const auto address = reinterpret_cast<Dwarf_Addr>(frames[i]) - 1;
    lines << QStringLiteral("#%1 %2").arg(lines.size()).arg(describeFrame(session.dwfl, address));
  }
  return lines.join(u'\n');
}

}  // namespace lyrette
