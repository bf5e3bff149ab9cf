#pragma once

#include <optional>
#include <string>

namespace lyrette {

// What the program answers before the toolkit starts: no display is needed, and no running copy
// is knocked.
struct EarlyAnswer {
  int exitCode = 0;
  // For standard output, and for standard error.
  std::string out;
  std::string err;
};

// "--version", "--help" (or "-h") and options the program does not know, in either role; none
// when the program starts. An unknown option is an error even beside "--version"; only "--help",
// which lists the options, answers before it. The values of "--text" and "--recipient", and what
// follows "--", are never read as options. The toolkit's own options ("-platform xcb",
// "-reverse", ...) go on to it.
std::optional<EarlyAnswer> answerBeforeStart(int argc, const char* const* argv,
                                             const std::string& version);

// The usage "--help" prints.
std::string usageText();

}  // namespace lyrette
