#include "core/startup/command_line.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lyrette;

namespace {

std::optional<EarlyAnswer> answerTo(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "lyrette");
  return answerBeforeStart(int(arguments.size()), arguments.data(), "1.2.3 (45)");
}

TEST(CommandLineTest, AnswersHelpVersionAndUnknownOptionsBeforeTheStart) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<int> exitCode;  // none: the program starts
    const char* says;             // on standard output for 0, on standard error for 2
  };
  const Case cases[] = {
      {{}, std::nullopt, ""},
      {{"lyrette://i/abc", "https://lyrette.app/i/abc"}, std::nullopt, ""},
      {{"--share-target", "--text", "--help", "--recipient", "-x"}, std::nullopt, ""},
      // The toolkit's own options go on to it, with their values.
      {{"-platform", "offscreen", "-reverse", "--qwindowtitle", "--bogus-title"}, std::nullopt, ""},
      {{"--", "--not-an-option"}, std::nullopt, ""},
      {{"--help"}, 0, "Usage: lyrette"},
      {{"-h", "--nonsense"}, 0, "Usage: lyrette"},
      {{"lyrette://share?text=hi", "--version"}, 0, "Lyrette 1.2.3 (45)\n"},
      {{"--verbose"}, 2, "unknown option --verbose"},
      {{"-platform"}, std::nullopt, ""},
      {{"--share-target", "-q"}, 2, "unknown option -q"},
      // An unknown option is an error beside the version too, whichever comes first.
      {{"--version", "--bogus"}, 2, "unknown option --bogus\n"},
      {{"-z", "--version"}, 2, "unknown option -z\n"},
      // Shown as typed, but never as the terminal's own controls (a title, a colour, a clear).
      {{"--\x1b]0;owned\x07"}, 2, "unknown option --\\x1b]0;owned\\x07\n"},
      {{"--a\r\x7f\tb"}, 2, "unknown option --a\\x0d\\x7f\\x09b\n"},
      {{"--\xc2\x9b"
        "2J"},
       2,
       "unknown option --\\xc2\\x9b"
       "2J\n"},
      {{"--gr\xc3\xbc\xc3\x9f"
        "e-\xe2\x82\xac"},
       2,
       "unknown option --gr\xc3\xbc\xc3\x9f"
       "e-\xe2\x82\xac\n"},
      {{"--\xff\xc3(\xed\xa0\x80"}, 2, "unknown option --\\xff\\xc3(\\xed\\xa0\\x80\n"},
      {{"--a\\x1b"}, 2, "unknown option --a\\\\x1b\n"},
  };
  for (const Case& c : cases) {
    const auto answer = answerTo(c.arguments);
    const std::string shown = c.arguments.empty() ? "" : c.arguments.front();
    ASSERT_EQ(answer.has_value(), c.exitCode.has_value()) << shown;
    if (!answer) continue;
    EXPECT_EQ(answer->exitCode, *c.exitCode) << shown;
    const std::string& text = *c.exitCode == 0 ? answer->out : answer->err;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_TRUE((*c.exitCode == 0 ? answer->err : answer->out).empty()) << shown;
    for (const char byte : text) {
      EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << text;
    }
  }
}

TEST(CommandLineTest, TheUsageTellsTheLinksTheEnvironmentAndTheMock) {
  const std::string usage = usageText();
  // How to start signed in on the mock, also as `make run` does it (its recipe is run by the
  // install test).
  for (const char* part :
       {"lyrette://i/TOKEN", "lyrette://share?text=TEXT", "--share-target",
        "LYRETTE_REDUCED_MOTION", "\"app.environment\": \"mock\"", "\"mock.session\": true",
        "LYRETTE_MOCK_SESSION=1", "preferences.json"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // It fits a terminal.
  std::size_t start = 0;
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 90u) << usage.substr(start, end - start);
  }
}

}  // namespace
