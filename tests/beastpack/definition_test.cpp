// Reading the definition file: the integer rule with its fallback and 32-bit
// saturation, and what readDefinition makes of present, odd and missing
// values.
#include "definition.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The value -7 marks the fallback, and no accepted input in the table parses to it. The cases show
// that blanks are allowed only before the number, that at most one sign is allowed and it must be
// followed by a digit, that hex and decimals fall back, and that out-of-range numbers saturate
// instead of falling back: "2147483648" gives INT32_MAX and "-2147483649" gives INT32_MIN.
TEST(Definition, IntegersAreWholeBaseTenNumbersOrTheDefault) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  const Case cases[] = {
      {"", -7},
      {"0", 0},
      {"42", 42},
      {"-1", -1},
      {"+8", 8},
      {" \t 5", 5},
      {"007", 7},
      {"-0", 0},
      {"5x", -7},
      {"x5", -7},
      {"-", -7},
      {"+", -7},
      {"1 2", -7},
      {"12 ", -7},
      {"1.5", -7},
      {"0x10", -7},
      {"--1", -7},
      {" ", -7},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999", INT32_MIN},
  };
  // The input is printed between quotes, so a failure on a blank-only or trailing-blank case shows
  // those blanks.
  for (const Case& c : cases)
    EXPECT_EQ(parseIntegerOr(c.text, -7), c.expected) << '"' << c.text << '"';
}

// Title, front, side, back and attack.
std::vector<std::string> texts(const MonsterDefinition& def) {
  // The five strings are returned in this order so that one vector comparison checks every text
  // field at once.
  return {def.title, def.front, def.side, def.back, def.attack};
}

TEST(Definition, MissingValuesTakeTheirDefaults) {
  // A title under another section does not count, because only the definition's own section is
  // read. So every field keeps its default: the title becomes "(untitled)", the pictures are
  // empty, the colour key is 0 and each number is 100.
  MonsterDefinition def = readDefinition(parseIni("[other]\ntitle=x\n"));
  EXPECT_EQ(texts(def), (std::vector<std::string>{"(untitled)", "", "", "", ""}));
  EXPECT_EQ(def.colorKey, 0);
  for (const auto& row : def.numbers)
    for (uint8_t value : row) EXPECT_EQ(value, 100);
}

// Numbers keep their low eight bits. For example, 300 becomes 44 and -1 becomes 255, while "12abc"
// and an empty value fall back to 100. The colour key keeps its low four bits, so 21 becomes 5.
// Keys match regardless of case, and the quotes around "b b.bmp" are removed.
TEST(Definition, ReadsPicturesAndKeepsTheLowBitsOfNumbers) {
  MonsterDefinition def =
      readDefinition(parseIni("[AltMonGraph]\n"
                              "Title = Cave troll\n"
                              "front=f.bmp\nSIDE=s.bmp\nback=\"b b.bmp\"\nattack=a.bmp\n"
                              "colorkey=21\n"
                              "[00]\n0=300\n1=-1\n2=12abc\n3=255\n4=\n9=7\n"
                              "[10]\n9=1\n"
                              "[5]\n0=1\n"));
  EXPECT_EQ(texts(def),
            (std::vector<std::string>{"Cave troll", "f.bmp", "s.bmp", "b b.bmp", "a.bmp"}));
  EXPECT_EQ(def.colorKey, 5);
  EXPECT_EQ(def.numbers[0][0], 44);
  EXPECT_EQ(def.numbers[0][1], 255);
  EXPECT_EQ(def.numbers[0][2], 100);
  EXPECT_EQ(def.numbers[0][3], 255);
  EXPECT_EQ(def.numbers[0][4], 100);
  EXPECT_EQ(def.numbers[0][9], 7);
  EXPECT_EQ(def.numbers[10][9], 1);
  EXPECT_EQ(def.numbers[5][0], 100);  // the section is "05", not "5"
}

TEST(Definition, ColourKeyKeepsItsLowFourBits) {
  struct Case {
    const char* value;
    uint8_t expected;
  };
  // Each result is traced through saturation and then masking. "16" becomes 0, and "-1" becomes
  // 15. "abc" falls back to 0. "99999999999" saturates to INT32_MAX, whose low four bits give 15.
  const Case cases[] = {{"15", 15}, {"16", 0}, {"-1", 15}, {"abc", 0}, {"99999999999", 15}};
  for (const Case& c : cases) {
    MonsterDefinition def =
        readDefinition(parseIni(std::string("[ALTMONGRAPH]\ncolorkey=") + c.value));
    EXPECT_EQ(def.colorKey, c.expected) << c.value;
  }
}

}  // namespace
