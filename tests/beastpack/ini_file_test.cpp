// The INI reader: a table of small files and look-ups covering the Windows
// rules (case, blanks, comments, quotes, first match, the value limit, line
// ends, lines without '='), and the file wrapper.
#include "ini_file.h"

#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

// Each case is one document plus one look-up. The expected value is compared to what iniString
// returns with kDefault as the default.
struct IniCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  std::string expected;  // "<default>" when the default must come back
};

const std::string kDefault = "<default>";

std::vector<IniCase> iniCases() {
  // 3000 characters is well past the limit, so the result must be cut back to the 2047-character
  // limit.
  std::string longValue(3000, 'x');
  // Values are at most 2047 characters long.
  std::string limit(2047, 'x');
  // The subtler rules are these. Only the first section with a given name is searched, so "[s]"
  // later does not supply k. A bare "k" line counts as key k with no value and hides a later
  // "k=v", while a bare "flag" hides nothing. The last ']' ends the name, so "[a]b]" names "a]b".
  // Section names compare as text, so "0" and "00" differ. Quotes are removed before the value is
  // cut.
  return {
      {"plain", "[S]\nk=v\n", "S", "k", "v"},
      {"section and key ignore case", "[altMonGraph]\nFront=a.BMP\n", "ALTMONGRAPH", "fRONT",
       "a.BMP"},
      {"blanks around names and value", "  [ S ]  \n \t k \t=  v  w \t\n", "S", "k", "v  w"},
      {"empty value is not the default", "[S]\nk=\n", "S", "k", ""},
      {"value keeps later equals signs", "[S]\nk = a=b\n", "S", "k", "a=b"},
      {"comment lines", "[S]\n;k=1\n   ; k=2\nk=3\n", "S", "k", "3"},
      {"semicolon inside a value stays", "[S]\nk=a ; b\n", "S", "k", "a ; b"},
      {"commented section header", ";[S]\nk=1\n[S]\nk=2\n", "S", "k", "2"},
      {"double quotes removed, inner blanks kept", "[S]\nk=\"  a  \"\n", "S", "k", "  a  "},
      {"single quotes removed", "[S]\nk='a'\n", "S", "k", "a"},
      {"only one pair removed", "[S]\nk=\"\"a\"\"\n", "S", "k", "\"a\""},
      {"unmatched quotes kept", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
      {"a lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
      {"empty quotes give empty", "[S]\nk=\"\"\n", "S", "k", ""},
      {"first key wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
      {"first section of a name wins", "[S]\na=1\n[T]\nk=0\n[s]\nk=2\n", "S", "k", kDefault},
      {"key of another section", "[T]\nk=1\n[S]\nj=2\n", "S", "k", kDefault},
      {"missing section", "[T]\nk=1\n", "S", "k", kDefault},
      {"missing key", "[S]\nj=1\n", "S", "k", kDefault},
      {"empty text", "", "S", "k", kDefault},
      {"key before any section", "k=1\n[S]\n", "S", "k", kDefault},
      {"CRLF line ends", "[S]\r\nk=v\r\nj=w\r\n", "S", "k", "v"},
      {"CR line ends", "[S]\rk=v\rj=w", "S", "j", "w"},
      {"no line end at the end", "[S]\nk=v", "S", "k", "v"},
      {"a line without equals names no value", "[S]\nk\nk=v\n", "S", "k", kDefault},
      {"a line without equals hides no other key", "[S]\nflag\nk=v\n", "S", "k", "v"},
      {"text after the closing bracket", "[S] ; note\nk=v\n", "S", "k", "v"},
      {"last bracket closes the name", "[a]b]\nk=v\n", "a]b", "k", "v"},
      {"numeric section names", "[0]\nk=1\n[00]\nk=2\n", "00", "k", "2"},
      {"UTF-8 byte order mark skipped", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
      {"bytes pass through", "[S]\nk=\xE9t\xE9\n", "S", "k", "\xE9t\xE9"},
      {"value cut to the limit", "[S]\nk=" + longValue + "\n", "S", "k", limit},
      {"value at the limit kept", "[S]\nk=" + limit + "\n", "S", "k", limit},
      {"one character past the limit cut", "[S]\nk=" + limit + "y\n", "S", "k", limit},
      {"quotes removed before the cut", "[S]\nk=\"" + limit + "\"\n", "S", "k", limit},
  };
}

// Each case is parsed into a fresh document, so no state carries over from one case to the next.
TEST(IniFile, LooksUpValuesByTheWindowsRules) {
  for (const IniCase& c : iniCases()) {
    SCOPED_TRACE(c.name);
    IniDocument document = parseIni(c.text);
    EXPECT_EQ(iniString(document, c.section, c.key, kDefault), c.expected);
  }
}

// This file has CRLF line ends, a comment and a quoted title, and its section and key are looked
// up in other letter cases. A missing file and a directory both give the default instead of an
// error.
TEST(IniFile, ReadsFilesAndGivesTheDefaultForAMissingOne) {
  TempDir dir;
  writeFile(dir / "amg.ini", std::string("; monster\r\n[ALTMONGRAPH]\r\ntitle = \"Ogre\"\r\n"));
  EXPECT_EQ(readIniString(dir / "amg.ini", "altmongraph", "TITLE", "(untitled)"), "Ogre");
  EXPECT_EQ(readIniString(dir / "amg.ini", "ALTMONGRAPH", "front", ""), "");
  EXPECT_EQ(readIniString(dir / "none.ini", "ALTMONGRAPH", "title", "(untitled)"), "(untitled)");
  EXPECT_EQ(readIniString(dir.path(), "ALTMONGRAPH", "title", "(untitled)"), "(untitled)");
}

}  // namespace
