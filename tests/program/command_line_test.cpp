/*
 * Checks the answer to the command line: a usage text, a version line or nothing. kind_of sorts
 * each returned text into one of these, so the cases do not depend on its full wording.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortano {
namespace {

enum class Answer { none, usage, version };

struct CommandLineCase {
  std::vector<const char*> arguments;
  Answer answer;
};

// A version text must be a single line, so its first line end must also be its last character.
// Text of neither kind fails the test here instead of passing as none.
Answer kind_of(const std::optional<std::string>& text) {
  if (!text) return Answer::none;
  if (text->starts_with("Usage: vortano ")) return Answer::usage;
  if (text->starts_with("vortano ") && text->ends_with("\n") &&
      text->find('\n') + 1 == text->size())
    return Answer::version;
  ADD_FAILURE() << "neither usage nor version: " << *text;
  return Answer::none;
}

TEST(CommandLine, AnswersTheFirstHelpOrVersionAndIgnoresEverythingElse) {
  const CommandLineCase cases[] = {
      {{}, Answer::none},
      {{"3", "22"}, Answer::none},
      {{"-h"}, Answer::none},
      {{"--help=yes"}, Answer::none},
      {{"--HELP"}, Answer::none},
      {{"--help"}, Answer::usage},
      {{"--version"}, Answer::version},
      {{"anything", "--version"}, Answer::version},
      {{"--version", "--help"}, Answer::version},
      {{"--help", "--version"}, Answer::usage},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(kind_of(command_line_answer(c.arguments)), c.answer)
        << testing::PrintToString(std::vector<std::string>(c.arguments.begin(), c.arguments.end()));
  }
}

TEST(CommandLine, UsageLinesFitAnEightyColumnTerminal) {
  const std::string usage = *command_line_answer(std::vector<const char*>{"--help"});
  std::size_t start = 0;
  // Each pass measures one line without its line end. After the last one, start is just past it,
  // which equals the size only if no text follows.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
  EXPECT_EQ(start, usage.size()) << "the text ends with a line end";
}

}  // namespace
}  // namespace vortano
