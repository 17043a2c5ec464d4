// schemegen end to end: the usage, every message in the order the arguments
// are checked, the stored values, the limits, and that a failed run leaves
// the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "skin_bytes.h"
#include "tool_run.h"

namespace {

const std::string kUsage =
    "Usage: schemegen ...\n"
    "         <skindef.bin> \n"
    "         <add/new> \n"
    "         <floor graf ID> \n"
    "         <floor mask ID> \n"
    "         <middle graf ID> \n"
    "         <middle mask ID> \n"
    "         <ceiling graf ID> \n"
    "         <ceiling mask ID> \n"
    "         <wall graf ID> \n"
    "         <wall mask ID> \n"
    "         <code ID> \n"
    "         \"(\" <floor ornate ID ...> \")\" \n"
    "         \"(\" <wall ornate ID ...> \")\" \n"
    "\n"
    "Press ENTER to exit...";

const SkinRecord kExample = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11}, {}};
const std::string kExampleArgs = "1 2 3 4 5 6 7 8 9 ( 10 11 ) ( )";
const std::string kNineIds = "1 2 3 4 5 6 7 8 9";

template <typename T>
std::vector<T> operator+(std::vector<T> head, const std::vector<T>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The start of a run on skindef.bin.
std::vector<std::string> on(const std::string& mode) { return {"skindef.bin", mode}; }

// The arguments of a run on skindef.bin: mode, then the words of `rest`.
std::vector<std::string> argsOf(const std::string& mode, const std::string& rest) {
  return on(mode) + splitWords(rest);
}

// "(" 1 2 ... count ")"
std::vector<std::string> bracketedList(size_t count) {
  std::vector<std::string> out = {"("};
  for (size_t i = 1; i <= count; ++i) out.push_back(std::to_string(i));
  out.push_back(")");
  return out;
}

class Schemegen : public ::testing::Test {
 protected:
  ToolResult run(const std::vector<std::string>& args, long fileSizeLimit = -1) {
    return runTool("schemegen", args, dir.path(), fileSizeLimit);
  }
  Bytes file() { return readFile(dir / "skindef.bin"); }
  void setFile(const Bytes& bytes) { writeFile(dir / "skindef.bin", bytes); }

  void expectOk(const ToolResult& result, const Bytes& expected) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "OK\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(file(), expected);
  }

  // A failed run: the message, and the file as it was (or still missing).
  void expectFailure(const ToolResult& result, const std::string& message, const Bytes& before,
                     bool existed = true) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message);
    EXPECT_EQ(fileExists(dir / "skindef.bin"), existed);
    EXPECT_EQ(file(), before);
  }

  TempDir dir;
};

}  // namespace

TEST_F(Schemegen, ThirtyByteExampleThenAdd) {
  expectOk(run(argsOf("new", kExampleArgs)), skinFileBytes({kExample}));
  EXPECT_EQ(file().size(), 30u);
  expectOk(run(argsOf("add", kExampleArgs)), skinFileBytes({kExample, kExample}));
  Bytes two = file();
  EXPECT_EQ(two[2], 6);
  EXPECT_EQ(two[4], 32);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"skindef.bin"});
}

TEST_F(Schemegen, TooFewArgumentsShowTheUsage) {
  for (size_t count : {0, 1, 14}) {
    std::vector<std::string> args = argsOf("new", kExampleArgs);
    args.resize(count);
    ToolResult result = run(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kUsage);
  }
  EXPECT_TRUE(dir.list().empty());
}

TEST_F(Schemegen, ModeWords) {
  Bytes file1 = skinFileBytes({kExample});
  for (const char* mode : {"new", "New", "NEW"}) {
    setFile({1, 2, 3});
    expectOk(run(argsOf(mode, kExampleArgs)), file1);
  }
  for (const char* mode : {"add", "ADD", "Add"}) {
    setFile(file1);
    expectOk(run(argsOf(mode, kExampleArgs)), skinFileBytes({kExample, kExample}));
  }
  setFile(file1);
  for (const char* mode : {"adds", "ne", "", "new ", "append"})
    expectFailure(run(on(mode) + splitWords(kExampleArgs)), "ERR! add or new\n", file1);
}

TEST_F(Schemegen, EachInvalidIdHasItsMessageAndChangesNothing) {
  const char* messages[] = {
      "ERR! invalid 'floor graf ID'\n",   "ERR! invalid 'floor mask ID'\n",
      "ERR! invalid 'middle graf ID'\n",  "ERR! invalid 'middle mask ID'\n",
      "ERR! invalid 'ceiling graf ID'\n", "ERR! invalid 'ceiling mask ID'\n",
      "ERR! invalid 'wall graf ID'\n",    "ERR! invalid 'wall mask ID'\n",
      "ERR! invalid 'code ID'\n",
  };
  Bytes before = skinFileBytes({kExample});
  std::vector<std::string> tail = splitWords("( 10 ) ( )");
  auto withId = [](int position, const char* text) {
    std::vector<std::string> ids = splitWords(kNineIds);
    ids[position] = text;
    if (position < 8) ids[8] = "-1";  // a later bad ID does not matter
    return ids;
  };
  for (int position = 0; position < 9; ++position) {
    SCOPED_TRACE(position);
    std::vector<std::string> ids = withId(position, "-1");
    for (const char* mode : {"add", "new"}) {
      setFile(before);
      expectFailure(run(on(mode) + ids + tail), messages[position], before);
    }
    std::filesystem::remove(dir / "skindef.bin");
    expectFailure(run(on("new") + ids + tail), messages[position], {}, false);
    EXPECT_TRUE(dir.list().empty());
  }
  for (const char* bad : {"x", "12abc", "1 ", "0x10"}) {
    SCOPED_TRACE(bad);
    setFile(before);
    expectFailure(run(on("new") + withId(6, bad) + tail), messages[6], before);
  }
}

TEST_F(Schemegen, StoredValuesAreTheLow16Bits) {
  // Empty text is 0; numbers beyond 32 bits saturate; an ID of 65537 is
  // allowed (stored as 1), an ornate ID of -1 too (stored as 65535).
  std::vector<std::string> args = {
      "skindef.bin", "new",    "",  "65536", "-2",    "+7",    " 42", "99999999999", "-99999999999",
      "0",           "65537",  "(", "-1",    "65536", "99999", "",    ")",           "(",
      "65535",       "-65535", ")"};
  SkinRecord expected = {{0, 0, 65534, 7, 42, 65535, 0, 0, 1}, {65535, 0, 34463, 0}, {65535, 1}};
  expectOk(run(args), skinFileBytes({expected}));
}

TEST_F(Schemegen, BracketedLists) {
  struct Case {
    std::string lists, message;
  };
  const Case cases[] = {
      {"[ 1 ) ( )", "ERR! need open bracket\n"},
      {"(( 1 ) ( )", "ERR! need open bracket\n"},
      {"( 1 2 )", "ERR! need open bracket\n"},  // the first ")" is the last argument
      {"( 1 ) ) )", "ERR! need open bracket\n"},
      {"( ) 5 ( )", "ERR! need open bracket\n"},
      {"( 1 2 3", "ERR! no close bracket\n"},
      {"( ) ( 5", "ERR! no close bracket\n"},
      {"( x ) ( )", "ERR! invalid 'floor ornate ID'\n"},
      {"( 65537 ) ( )", "ERR! invalid 'floor ornate ID'\n"},
      {"( 1 x 2 3", "ERR! invalid 'floor ornate ID'\n"},  // before the list runs out
      {"( 1(2 ) ( )", "ERR! invalid 'floor ornate ID'\n"},
      {"( ) ( 1 65537 )", "ERR! invalid 'wall ornate ID'\n"},
      {"( ) ( 1 2 z", "ERR! invalid 'wall ornate ID'\n"},
  };
  Bytes before = skinFileBytes({kExample});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lists);
    for (const char* mode : {"add", "new"}) {
      setFile(before);
      expectFailure(run(argsOf(mode, kNineIds + " " + c.lists)), c.message, before);
    }
  }
  // Arguments after the second ")" are ignored; lists may be empty.
  setFile(before);
  expectOk(run(argsOf("new", kNineIds + " ( ) ( 4 ) ( 5 ) junk")),
           skinFileBytes({{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {4}}}));
}

TEST_F(Schemegen, ChecksInTheirOrder) {
  std::vector<SkinRecord> full(255, kExample);
  Bytes fullFile = skinFileBytes(full);
  Bytes invalid = {0x00, 0x01};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool exists;
    Bytes before;
    std::string message;
  };
  const Case cases[] = {
      {"mode before the file", argsOf("adds", "-1 2 3 4 5 6 7 8 9 ( 1 ) ( )"), true, invalid,
       "ERR! add or new\n"},
      {"opening before the IDs",
       argsOf("add", "-1 2 3 4 5 6 7 8 9 ( 1 ) ( )"),
       false,
       {},
       "ERR! open your file\n"},
      {"file format before the IDs", argsOf("add", "-1 2 3 4 5 6 7 8 9 ( 1 ) ( )"), true, invalid,
       "ERR! your file is in invalid format\n"},
      {"IDs before the count", argsOf("add", "1 2 3 4 5 6 7 8 x ( 1 ) ( )"), true, fullFile,
       "ERR! invalid 'code ID'\n"},
      {"brackets before the count", argsOf("add", kNineIds + " ( 1 ) 2"), true, fullFile,
       "ERR! need open bracket\n"},
      {"count before the list length", argsOf("add", kNineIds + " ( )") + bracketedList(256), true,
       fullFile, "ERR! too many skindefs\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "skindef.bin");
    if (c.exists) setFile(c.before);
    expectFailure(run(c.args), c.message, c.before, c.exists);
  }
}

TEST_F(Schemegen, AtMost255SkinDefinitions) {
  std::vector<SkinRecord> records(254, skinRecordOfLists(1, 2));
  setFile(skinFileBytes(records));
  expectOk(run(argsOf("add", kExampleArgs)),
           skinFileBytes(records + std::vector<SkinRecord>{kExample}));
  Bytes full = file();
  expectFailure(run(argsOf("add", kExampleArgs)), "ERR! too many skindefs\n", full);
}

TEST_F(Schemegen, ListsOfUpTo255Ids) {
  std::vector<std::string> ids = splitWords(kNineIds);
  std::vector<std::string> longList = bracketedList(255);
  std::vector<std::string> tooLong = bracketedList(256);
  std::vector<std::string> empty = {"(", ")"};
  SkinRecord floorRecord = skinRecordOfLists(255, 0), wallRecord = skinRecordOfLists(0, 255);
  floorRecord.ids = wallRecord.ids = kExample.ids;
  for (uint16_t& id : wallRecord.wall) id = static_cast<uint16_t>(id - 999);

  expectOk(run(on("new") + ids + longList + empty), skinFileBytes({floorRecord}));
  expectOk(run(on("add") + ids + empty + longList), skinFileBytes({floorRecord, wallRecord}));
  Bytes before = file();
  for (const char* mode : {"add", "new"}) {
    expectFailure(run(on(mode) + ids + tooLong + empty), "ERR! construction failure\n", before);
    expectFailure(run(on(mode) + ids + empty + tooLong), "ERR! construction failure\n", before);
  }
  std::filesystem::remove(dir / "skindef.bin");
  expectFailure(run(on("new") + ids + tooLong + empty), "ERR! construction failure\n", {}, false);
}

TEST_F(Schemegen, RecordsBeyond16BitOffsetsAreRefused) {
  // 62 records of 1042 bytes take 64604 bytes; a 63rd passes 65535.
  std::vector<SkinRecord> records(62, skinRecordOfLists(255, 255));
  Bytes before = skinFileBytes(records);
  setFile(before);
  std::vector<std::string> list = bracketedList(255);
  expectFailure(run(on("add") + splitWords(kNineIds) + list + list), "ERR! construction failure\n",
                before);
  // A small record still fits.
  expectOk(run(argsOf("add", kExampleArgs)),
           skinFileBytes(records + std::vector<SkinRecord>{kExample}));
}

TEST_F(Schemegen, AddReplacesTheWholeFile) {
  // Bytes behind the last record of a file from elsewhere do not survive.
  Bytes old = skinFileBytes({kExample});
  for (int i = 0; i < 100; ++i) old.push_back(0xCC);
  setFile(old);
  SkinRecord second = {{9, 8, 7, 6, 5, 4, 3, 2, 1}, {}, {5}};
  expectOk(run(argsOf("add", "9 8 7 6 5 4 3 2 1 ( ) ( 5 )")), skinFileBytes({kExample, second}));
  EXPECT_EQ(dir.list(), std::vector<std::string>{"skindef.bin"});
}

TEST_F(Schemegen, FilesThatCannotBeOpened) {
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string file, mode;
  };
  const Case cases[] = {
      {"missing.bin", "add"},
      {"folder", "add"},
      {"folder", "new"},
      {"no/such/dir/skindef.bin", "new"},
      {"no/such/dir/skindef.bin", "add"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.mode);
    ToolResult result = run(std::vector<std::string>{c.file, c.mode} + splitWords(kExampleArgs));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ERR! open your file\n");
  }
  // The file is opened before the skin definition is built: with a list of
  // 256 IDs, which no definition can hold, the file is still what is reported.
  for (const char* mode : {"new", "add"}) {
    SCOPED_TRACE(mode);
    ToolResult result = run(std::vector<std::string>{"no/such/dir/skindef.bin", mode} +
                            splitWords(kNineIds) + bracketedList(256) + bracketedList(0));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "ERR! open your file\n");
  }
  EXPECT_EQ(dir.list(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST_F(Schemegen, WriteFailureLeavesTheOldFile) {
  if (!kFileSizeLimitsWork) GTEST_SKIP() << "needs POSIX: a file-size limit (ulimit -f)";
  // A file-size limit of 40 bytes stands in for a full disk: the 30-byte
  // file fits, two skin definitions (58 bytes) do not.
  expectOk(run(argsOf("new", kExampleArgs), 40), skinFileBytes({kExample}));
  Bytes before = file();
  for (const char* mode : {"add", "new"})
    expectFailure(run(argsOf(mode, "1 2 3 4 5 6 7 8 9 ( 1 2 3 4 5 6 7 8 9 ) ( )"), 40),
                  "ERR! write to your file\n", before);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"skindef.bin"});
}
