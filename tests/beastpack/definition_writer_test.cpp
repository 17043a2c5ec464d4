// The definition file that beastdump writes, read back by beastpack's own
// INI reader, and the monster file reader on a file of known layout.
#include <gtest/gtest.h>

#include "definition.h"
#include "definition_writer.h"
#include "ini_file.h"
#include "monster_reader.h"
#include "monster_samples.h"

namespace {

// Each cell holds i*23 + j*7, truncated to a byte. So row 0, column 1 is 7, and row 10, column 0
// is 230; later tests look for both values in the written text. The colour key 13 is checked on
// read-back.
MonsterHeader numberedHeader() {
  MonsterHeader header;
  header.colorKey = 13;
  for (int i = 0; i < kNumberRows; ++i)
    for (int j = 0; j < kNumberColumns; ++j)
      header.numbers[i][j] = static_cast<uint8_t>(i * 23 + j * 7);
  return header;
}

}  // namespace

// Each name has something the INI reader would otherwise change or misread: outer blanks and tabs,
// a matching quote pair, an unmatched quote, or ';', '=' or '['. The writer's output must still
// read back byte for byte.
TEST(DefinitionWriter, NamesReadBackAsWritten) {
  const std::string names[] = {
      "plain-front.bmp",
      "  leading blanks-front.bmp",
      "\ttab-front.bmp",
      "trailing blank ",
      "\"quoted\"",
      "'single'",
      "\"half-front.bmp",
      "a=b;c-front.bmp",
      ";comment-like",
      "[section]-front.bmp",
      "x'",
      "\"",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(isDefinitionValue(name));
    // The array is in front, side, back, attack order. Empty entries must read back as empty, and
    // the names around them must not be affected.
    std::array<std::string, kDefinitionPictures> pictures = {name, "", name + "2", ""};
    MonsterDefinition def =
        readDefinition(parseIni(definitionText("t", pictures, numberedHeader())));
    EXPECT_EQ(def.front, name);
    EXPECT_EQ(def.side, "");
    EXPECT_EQ(def.back, name + "2");
    EXPECT_EQ(def.attack, "");
    EXPECT_EQ(def.colorKey, 13);
    EXPECT_EQ(def.numbers, numberedHeader().numbers);
  }
  // Line breaks are refused because they would end the value's line. The length limit is
  // inclusive: exactly kMaxIniValueLength characters passes, and one more fails.
  EXPECT_FALSE(isDefinitionValue("line\nend"));
  EXPECT_FALSE(isDefinitionValue("carriage\rreturn"));
  EXPECT_TRUE(isDefinitionValue(std::string(kMaxIniValueLength, 'n')));
  EXPECT_FALSE(isDefinitionValue(std::string(kMaxIniValueLength + 1, 'n')));
}

TEST(DefinitionWriter, TitleCannotStartASection) {
  std::array<std::string, kDefinitionPictures> pictures = {"f.bmp", "", "", ""};
  // The title's line breaks become '?' in the written text. Because of this, "[00]" inside the
  // title cannot open a section. Comparing with rfind at position 0 checks the start of the file.
  // That start shows the layout: empty picture lines are left out, and a blank line comes before
  // the number sections.
  const std::string text = definitionText("beastdump of x\n[00]\n0=7", pictures, numberedHeader());
  EXPECT_EQ(
      text.rfind(
          "[ALTMONGRAPH]\ntitle=beastdump of x?[00]?0=7\nfront=f.bmp\ncolorkey=13\n\n[00]\n0=0\n1=7\n",
          0),
      0u)
      << text;
  MonsterDefinition def = readDefinition(parseIni(text));
  // The value 0 comes from the real [00] section, not from the "0=7" in the title.
  EXPECT_EQ(def.numbers[0][0], 0);
  EXPECT_NE(text.find("\n[10]\n0=230\n"), std::string::npos);
}

// In the presence list, the second entry (side) is false. So the flags name only back and attack;
// the front view has no flag.
TEST(MonsterReader, FieldsOfAKnownFile) {
  MonsterSample sample;
  sample.present = {true, false, true, true};
  sample.widths = {20, 0, 0, 40};
  sample.heights = {2, 0, 0, 1};
  sample.colorKey = 6;
  const std::vector<uint8_t> file = makeMonsterFile(sample);
  MonsterContents contents;
  ASSERT_TRUE(decodeMonsterFile(file.data(), file.size(), contents));
  EXPECT_EQ(contents.header.presenceFlags, kBackPresent | kAttackPresent);
  EXPECT_EQ(contents.header.colorKey, 6);
  ASSERT_TRUE(contents.pictures[kFrontView] && contents.pictures[kBackView] &&
              contents.pictures[kAttackView]);
  EXPECT_FALSE(contents.pictures[kSideView]);
  EXPECT_EQ(contents.pictures[kFrontView]->width, 32u);
  EXPECT_EQ(contents.pictures[kBackView]->height, 2u);
  EXPECT_EQ(contents.pictures[kAttackView]->width, 48u);
  // The 6-column margins of the 20-pixel front picture hold the colour key.
  for (uint32_t x : {0u, 5u, 26u, 31u}) EXPECT_EQ(contents.pictures[kFrontView]->at(x, 1), 6) << x;

  // A file one byte short must fail. It must also leave the output untouched, which the colour key
  // 99 shows.
  MonsterContents untouched;
  untouched.header.colorKey = 99;
  std::vector<uint8_t> cut(file.begin(), file.end() - 1);
  EXPECT_FALSE(decodeMonsterFile(cut.data(), cut.size(), untouched));
  EXPECT_EQ(untouched.header.colorKey, 99);
}
