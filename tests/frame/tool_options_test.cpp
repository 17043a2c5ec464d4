// The options in front of a tool's positional arguments, read from argument
// lists: what ends them, what each outcome is, what stays positional, and the
// lenient reading of the compiler, which leaves every other list as it was.
#include "tool_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The only option table the cases pass: --depfile takes a value, and that value is the next
// argument whatever it looks like, as the depfile_dashes row shows with "--x.d".
constexpr ToolOption kDepfile[] = {{"--depfile", true}};

// One argument list and what the parser must make of it; outcome and verbose are checked for every
// row, positional and depfile only for rows whose outcome is Run.
struct Case {
  const char* label;
  OptionSyntax syntax;
  std::vector<std::string> args;  // without the program name
  OptionOutcome outcome;
  bool verbose;
  std::vector<std::string> positional;  // checked when the outcome is Run
  std::string depfile;                  // "" when not given
};

// Strict rows: options are read only before the first positional (after_positional), a lone "-" is
// positional, "--" ends the options once so a second one stays, --help and --version stop the
// reading (verbose stays true in help, and --bogus after --version is never seen), names are
// case-sensitive, and a repeated --depfile keeps its last value.
const Case kCases[] = {
    {"none", OptionSyntax::Strict, {"a", "b"}, OptionOutcome::Run, false, {"a", "b"}, ""},
    {"empty", OptionSyntax::Strict, {}, OptionOutcome::Run, false, {}, ""},
    {"verbose", OptionSyntax::Strict, {"--verbose", "a"}, OptionOutcome::Run, true, {"a"}, ""},
    {"end", OptionSyntax::Strict, {"--", "--odd", "b"}, OptionOutcome::Run, false, {"--odd", "b"},
     ""},
    {"end_alone", OptionSyntax::Strict, {"--"}, OptionOutcome::Run, false, {}, ""},
    {"second_end", OptionSyntax::Strict, {"--", "--"}, OptionOutcome::Run, false, {"--"}, ""},
    {"after_positional", OptionSyntax::Strict, {"a", "--verbose"}, OptionOutcome::Run, false,
     {"a", "--verbose"}, ""},
    {"single_dash", OptionSyntax::Strict, {"-", "--x"}, OptionOutcome::Run, false, {"-", "--x"}, ""},
    {"help", OptionSyntax::Strict, {"--verbose", "--help", "a"}, OptionOutcome::Help, true, {}, ""},
    {"version", OptionSyntax::Strict, {"--version", "--bogus"}, OptionOutcome::Version, false, {},
     ""},
    {"unknown", OptionSyntax::Strict, {"--bogus", "a"}, OptionOutcome::Unknown, false, {}, ""},
    {"case", OptionSyntax::Strict, {"--VERBOSE", "a"}, OptionOutcome::Unknown, false, {}, ""},
    {"depfile", OptionSyntax::Strict, {"--depfile", "d.d", "a"}, OptionOutcome::Run, false, {"a"},
     "d.d"},
    {"depfile_dashes", OptionSyntax::Strict, {"--depfile", "--x.d", "a"}, OptionOutcome::Run, false,
     {"a"}, "--x.d"},
    {"depfile_twice", OptionSyntax::Strict, {"--depfile", "1", "--depfile", "2"},
     OptionOutcome::Run, false, {}, "2"},
    {"depfile_no_value", OptionSyntax::Strict, {"--depfile"}, OptionOutcome::Unknown, false, {},
     ""},
    // The compiler's reading: only --verbose and -- in front, each followed
    // by something; --help and --version only as the only argument.
    {"lenient_verbose", OptionSyntax::Lenient, {"--verbose", "/E", "p"}, OptionOutcome::Run, true,
     {"/E", "p"}, ""},
    {"lenient_verbose_alone", OptionSyntax::Lenient, {"--verbose"}, OptionOutcome::Run, false,
     {"--verbose"}, ""},
    {"lenient_end", OptionSyntax::Lenient, {"--", "--odd"}, OptionOutcome::Run, false, {"--odd"},
     ""},
    {"lenient_end_alone", OptionSyntax::Lenient, {"--"}, OptionOutcome::Run, false, {"--"}, ""},
    {"lenient_unknown", OptionSyntax::Lenient, {"--bogus", "p"}, OptionOutcome::Run, false,
     {"--bogus", "p"}, ""},
    {"lenient_help_with_more", OptionSyntax::Lenient, {"--help", "p"}, OptionOutcome::Run, false,
     {"--help", "p"}, ""},
    {"lenient_help", OptionSyntax::Lenient, {"--help"}, OptionOutcome::Help, false, {}, ""},
    {"lenient_depfile", OptionSyntax::Lenient, {"--depfile", "x", "p"}, OptionOutcome::Run, false,
     {"--depfile", "x", "p"}, ""},
};

class OptionCases : public testing::TestWithParam<Case> {};

TEST_P(OptionCases, ReadAsTheTableSays) {
  const Case& c = GetParam();
  // argv points into the strings of texts, so texts is not changed from here on; argv ends in a
  // null pointer as a real one does, and argc does not count it.
  std::vector<std::string> texts = {"tool"};
  texts.insert(texts.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // For the verbose row texts is {tool, --verbose, a}, so argc is 3.
  ParsedOptions parsed =
      parseToolOptions(static_cast<int>(texts.size()), argv.data(), kDepfile, c.syntax);
  EXPECT_EQ(parsed.outcome, c.outcome);
  EXPECT_EQ(parsed.verbose, c.verbose);
  if (c.outcome != OptionOutcome::Run) return;
  // positional keeps the program name in front and a null pointer at its end, so it has at least
  // two entries even for the empty row; both are cut off before comparing, so that in the end row
  // {tool, --odd, b, null} leaves {--odd, b}.
  ASSERT_GE(parsed.positional.size(), 2u);
  EXPECT_STREQ(parsed.positional.front(), "tool");
  EXPECT_EQ(parsed.positional.back(), nullptr);
  std::vector<std::string> positional(parsed.positional.begin() + 1, parsed.positional.end() - 1);
  EXPECT_EQ(positional, c.positional);

  // The run queries read what setRunOptions stored: the argument count is the positionals plus the
  // program name, 2 for the verbose row, and a --depfile never given has no value, compared here
  // as "".
  setRunOptions("tool", parsed);
  EXPECT_EQ(runArgumentCount(), static_cast<int>(c.positional.size()) + 1);
  EXPECT_EQ(runOptionValue("--depfile").value_or(""), c.depfile);
  EXPECT_EQ(verboseRun(), c.verbose);
}

// Each row's label names its test, so labels stay distinct and made of letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Lists, OptionCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
