#include "core/startup/command_line.h"

#include "core/utils/build_info.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lyrette {

namespace {

using namespace std::string_view_literals;

// Ours that take a value, and ours that stand alone.
constexpr std::array kValueOptions{"--text"sv, "--recipient"sv};
constexpr std::array kFlags{"--share-target"sv};
// The toolkit's own, as its application object reads them (one dash or two).
constexpr std::array kToolkitValueOptions{
    "platform"sv,        "platformpluginpath"sv, "platformtheme"sv, "plugin"sv,
    "qwindowgeometry"sv, "qwindowicon"sv,        "qwindowtitle"sv,  "session"sv,
    "display"sv,         "geometry"sv,           "name"sv,          "title"sv};
constexpr std::array kToolkitFlags{"reverse"sv, "nograb"sv, "dograb"sv, "sync"sv};

template <typename List>
bool holds(const List& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The toolkit option's name without its dashes; empty when it is none of the toolkit's.
std::string_view toolkitName(std::string_view argument) {
  if (argument.starts_with("--")) {
    argument.remove_prefix(2);
  } else if (argument.starts_with('-')) {
    argument.remove_prefix(1);
  } else {
    return {};
  }
  if (argument.starts_with("qmljsdebugger=")) return argument;
  return holds(kToolkitValueOptions, argument) || holds(kToolkitFlags, argument)
             ? argument
             : std::string_view();
}

}  // namespace

std::string usageText() {
  const std::string site = BuildInfo::siteHost;
  return "Usage: lyrette [LINK...]\n"
         "       lyrette --share-target [--text TEXT] [--recipient ID]\n"
         "       lyrette --help | --version\n"
         "\n"
         "Music mail for friends. Only one Lyrette runs for a user: a second start hands its\n"
         "links to the running one and ends.\n"
         "\n"
         "Links:\n"
         "  lyrette://i/TOKEN, https://" +
         site +
         "/i/TOKEN\n"
         "                        accept an invite\n"
         "  lyrette://share?text=TEXT\n"
         "                        start a letter with the text\n"
         "\n"
         "Options:\n"
         "  --share-target        open the small window that shares a text as a letter\n"
         "  --text TEXT           the text to share (else standard input, when it is not a\n"
         "                        terminal)\n"
         "  --recipient ID        the friend the share window suggests first (me: yourself)\n"
         "  -h, --help            print this help and end\n"
         "  --version             print the version and the build number and end\n"
         "\n"
         "Environment:\n"
         "  LYRETTE_REDUCED_MOTION=1|0\n"
         "                        reduced motion on or off, whatever the desktop says\n"
         "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME\n"
         "                        where the profile lives (preferences in\n"
         "                        $XDG_CONFIG_HOME/lyrette/preferences.json)\n"
         "\n"
         "Trying it without an account: the mock environment simulates the server and signs\n"
         "anybody in, offline. Start it in a throw-away profile whose preferences choose it:\n"
         "  export XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d)\n"
         "  mkdir -p \"$XDG_CONFIG_HOME/lyrette\"\n"
         "  echo '{\"app.environment\": \"mock\"}' > "
         "\"$XDG_CONFIG_HOME/lyrette/preferences.json\"\n"
         "  lyrette\n";
}

std::optional<EarlyAnswer> answerBeforeStart(int argc, const char* const* argv,
                                             const std::string& version) {
  bool help = false;
  bool showVersion = false;
  std::optional<std::string> unknown;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (holds(kValueOptions, argument)) {
      ++i;
    } else if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      showVersion = true;
    } else if (!toolkitName(argument).empty()) {
      if (holds(kToolkitValueOptions, toolkitName(argument))) ++i;
    } else if (argument.starts_with('-') && argument != "-" && !holds(kFlags, argument) &&
               !unknown) {
      unknown = std::string(argument);
    }
  }
  if (help) return EarlyAnswer{0, usageText(), {}};
  if (showVersion) return EarlyAnswer{0, "Lyrette " + version + "\n", {}};
  if (unknown) {
    return EarlyAnswer{
        2, {}, "lyrette: unknown option " + *unknown + "\nTry 'lyrette --help' for the options.\n"};
  }
  return std::nullopt;
}

}  // namespace lyrette
