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

// The length of the UTF-8 sequence that text starts with; 0 when it starts with none.
std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continues = [&](std::size_t count, unsigned char low, unsigned char high) {
    if (text.size() <= count || byte(1) < low || byte(1) > high) return std::size_t(0);
    for (std::size_t i = 2; i <= count; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xbf) return std::size_t(0);
    }
    return count + 1;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return continues(1, 0x80, 0xbf);
  if (lead == 0xe0) return continues(2, 0xa0, 0xbf);
  if (lead == 0xed) return continues(2, 0x80, 0x9f);  // no surrogates
  if (lead >= 0xe1 && lead <= 0xef) return continues(2, 0x80, 0xbf);
  if (lead == 0xf0) return continues(3, 0x90, 0xbf);
  if (lead >= 0xf1 && lead <= 0xf3) return continues(3, 0x80, 0xbf);
  if (lead == 0xf4) return continues(3, 0x80, 0x8f);
  return 0;
}

// An argument as the terminal is to show it: a control character (C0, DEL, C1) could steer
// the terminal and a byte that is no UTF-8 could begin one, so each is written \xNN; a backslash
// is doubled, so that what is shown reads back as what was typed.
std::string shownArgument(std::string_view text) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string shown;
  while (!text.empty()) {
    const std::size_t length = utf8Length(text);
    const std::size_t taken = std::max<std::size_t>(length, 1);
    const auto lead = static_cast<unsigned char>(text[0]);
    const bool c1 = length == 2 && lead == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0;
    if (length == 0 || lead < 0x20 || lead == 0x7f || c1) {
      for (const char raw : text.substr(0, taken)) {
        const auto value = static_cast<unsigned char>(raw);
        shown += "\\x";
        shown += digits[value >> 4];
        shown += digits[value & 0xf];
      }
    } else if (lead == '\\') {
      shown += "\\\\";
    } else {
      shown.append(text.substr(0, length));
    }
    text.remove_prefix(taken);
  }
  return shown;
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
         "anybody in, offline. Start it in a throw-away profile whose preferences choose it,\n"
         "removed when it ends (\"mock.session\": true starts it signed in, as\n"
         "LYRETTE_MOCK_SESSION=1 does for `make run` in a source tree):\n"
         "  p=$(mktemp -d) && mkdir -p \"$p/config/lyrette\"\n"
         "  echo '{\"app.environment\": \"mock\", \"mock.session\": true}' \\\n"
         "    > \"$p/config/lyrette/preferences.json\"\n"
         "  XDG_CONFIG_HOME=\"$p/config\" XDG_DATA_HOME=\"$p/data\" XDG_CACHE_HOME=\"$p/cache\" "
         "lyrette\n"
         "  rm -rf \"$p\"\n";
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
  if (unknown) {
    return EarlyAnswer{2,
                       {},
                       "lyrette: unknown option " + shownArgument(*unknown) +
                           "\nTry 'lyrette --help' for the options.\n"};
  }
  if (showVersion) return EarlyAnswer{0, "Lyrette " + version + "\n", {}};
  return std::nullopt;
}

}  // namespace lyrette
