// The Forth text writer's layout rules, and the stack words: their exact
// text, and what they do to a stack when the host runs them.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "forth_writer.h"
#include "stack_words.h"

namespace {

struct LayoutCase {
  const char* what;
  std::function<void(ForthWriter&)> steps;
  const char* text;
};

// Every case starts from a fresh ForthWriter, so indent, callDepth and hintComments hold their
// defaults until a step changes them.
TEST(ForthWriter, LayoutRules) {
  const LayoutCase cases[] = {
      {"a block word at level 1 on a fresh line is indented",
       [](ForthWriter& w) {
         w.indent = 1;
         emit(w, "IF \n");
       },
       "  IF \n"},
      {"each level indents two more blanks, only at the start of a line",
       [](ForthWriter& w) {
         w.indent = 2;
         emit(w, "1 ");
         // Indentation goes in only where a line starts, including after a line break inside a
         // piece, so 3 gets the same four blanks as 1.
         emit(w, "2 \n3 ");
       },
       "    1 2 \n    3 "},
      {"two line breaks in a row make one, and none starts the text",
       [](ForthWriter& w) { emit(w, "\nA \n\nB \n\n"); }, "A \nB \n"},
      {"inside a call's arguments line breaks are dropped",
       [](ForthWriter& w) {
         // While callDepth is 1, the line break after 3 is dropped; once it is back to 0, the
         // break after f is written.
         w.callDepth = 1;
         emit(w, "3 \n");
         emit(w, "4 ");
         w.callDepth = 0;
         emit(w, "f \n");
       },
       "3 4 f \n"},
      {"indentIn right after a line break only changes the level",
       [](ForthWriter& w) {
         emit(w, "IF \n");
         indentIn(w);
         emit(w, "1 ");
       },
       "IF \n  1 "},
      {"indentIn after text on the line ends the line first",
       [](ForthWriter& w) {
         emit(w, "DUP NOT IF ");
         // indentIn ends the current line before raising the level, and indentOut does the same
         // before lowering it, which is why THEN starts its own line.
         indentIn(w);
         emit(w, "1 ");
         indentOut(w);
         emit(w, "THEN ");
       },
       "DUP NOT IF \n  1 \nTHEN "},
      {"indentIn ends the line even inside a call's arguments",
       [](ForthWriter& w) {
         w.callDepth = 1;
         emit(w, "IF \n");
         // The line break inside "IF \n" is dropped under callDepth 1, but indentIn and indentOut
         // still each end a line.
         indentIn(w);
         emit(w, "7 ");
         indentOut(w);
       },
       "IF \n  7 \n"},
      {"hints are written only under /Xic",
       [](ForthWriter& w) {
         hint(w, "CntI(%d)", 1);
         w.hintComments = true;
         hint(w, "CntI(%d) CntO(%d)", 1, 0);
       },
       "/* CntI(1) CntO(0) */ "},
      {"formats take signed numbers and texts",
       [](ForthWriter& w) { emit(w, "0 %d - %s ", -2147483647 - 1, "twice"); },
       "0 -2147483648 - twice "},
  };
  for (const LayoutCase& c : cases) {
    ForthWriter w;
    c.steps(w);
    EXPECT_EQ(w.text, c.text) << c.what;
  }
}

// column goes back to 0 at each line feed. An empty piece writes nothing, not even the
// indentation, so column stays 0.
TEST(ForthWriter, ColumnFollowsTheLine) {
  ForthWriter w;
  emit(w, "A ");
  EXPECT_NE(w.column, 0u);
  emit(w, "\n");
  EXPECT_EQ(w.column, 0u);
  w.indent = 1;
  emit(w, "%s", "");
  EXPECT_EQ(w.column, 0u) << "an empty piece writes nothing, not even the indentation";
  EXPECT_EQ(w.text, "A \n");
}

struct StackWordCase {
  void (*emitter)(ForthWriter&, int32_t);
  int32_t n;
  bool hints;
  const char* text;
};

// emitDrop writes one 2DROP per pair and a final DROP for an odd count, and writes nothing for 0
// or a negative count. emitPick uses DUP for 1, OVER for 2, and "n PICK" otherwise. emitPoke
// writes nothing for 0 or less, and with hints on it wraps its words in poke comments.
TEST(StackWords, Text) {
  const StackWordCase cases[] = {
      {emitDrop, -1, false, ""},
      {emitDrop, 0, false, ""},
      {emitDrop, 1, false, "DROP "},
      {emitDrop, 2, false, "2DROP "},
      {emitDrop, 5, false, "2DROP 2DROP DROP "},
      {emitPick, 0, true, ""},
      {emitPick, 1, false, "DUP "},
      {emitPick, 2, false, "OVER "},
      {emitPick, 3, false, "3 PICK "},
      {emitPick, 12, false, "12 PICK "},
      {emitPoke, 0, true, ""},
      {emitPoke, -3, true, ""},
      {emitPoke, 1, false, "SWAP DROP "},
      {emitPoke, 2, false, "3 ROLL DROP SWAP "},
      {emitPoke, 3, false, "4 ROLL DROP 3 ROLL 3 ROLL "},
      {emitPoke, 1, true, "/* poke(1) -> */ SWAP DROP /* <- */ "},
      {emitPoke, 2, true, "/* poke(2) -> */ 3 ROLL DROP SWAP /* <- */ "},
  };
  for (const StackWordCase& c : cases) {
    ForthWriter w;
    w.hintComments = c.hints;
    c.emitter(w, c.n);
    EXPECT_EQ(w.text, c.text) << "n = " << c.n;
  }
}

// Runs the stack words of `text` on `stack` (top at the back) with the
// host's depths: 1 PICK is DUP, 2 ROLL is SWAP.
void run(const std::string& text, std::vector<int>& stack) {
  // numbers holds the literals read so far, apart from the simulated stack, and each PICK or ROLL
  // takes its depth from there.
  std::istringstream words(text);
  std::vector<int> numbers;
  for (std::string word; words >> word;) {
    // The short words are PICK and ROLL with a fixed depth.
    if (word == "DUP" || word == "OVER") {
      numbers.push_back(word == "DUP" ? 1 : 2);
      word = "PICK";
    } else if (word == "SWAP") {
      numbers.push_back(2);
      word = "ROLL";
    }
    if (word == "PICK") {
      int d = numbers.back();
      numbers.pop_back();
      // Depth 1 is the top, so the item at depth d is stack[size - d].
      stack.push_back(stack[stack.size() - static_cast<size_t>(d)]);
    } else if (word == "ROLL") {
      int d = numbers.back();
      numbers.pop_back();
      // ROLL d takes the item at depth d out of the stack and puts it on top; 2 ROLL swaps the top
      // two.
      auto at = stack.end() - d;
      int item = *at;
      stack.erase(at);
      stack.push_back(item);
    } else if (word == "DROP") {
      stack.pop_back();
    } else if (word == "2DROP") {
      stack.resize(stack.size() - 2);
    } else {
      // Any other word must be a number; std::stoi throws on anything else, which fails the test.
      numbers.push_back(std::stoi(word));
    }
  }
}

TEST(StackWords, PokeReplacesTheTargetAndMovesNothingElse) {
  for (int32_t d = 1; d <= 9; ++d) {
    std::vector<int> stack{100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99};  // 99 is the value to store
    std::vector<int> expected = stack;
    expected.pop_back();
    // The stored 99 leaves the top, and the item at depth d below it takes its place. For d = 2,
    // "3 ROLL DROP SWAP" turns ... 8 9 10 99 into ... 8 10 99 9, then ... 8 10 99, then ... 8 99
    // 10.
    expected[expected.size() - static_cast<size_t>(d)] = 99;
    ForthWriter w;
    emitPoke(w, d);
    run(w.text, stack);
    EXPECT_EQ(stack, expected) << "d = " << d << ": " << w.text;
  }
}

TEST(StackWords, PickCopiesTheItemAtItsDepth) {
  for (int32_t d = 1; d <= 6; ++d) {
    // The item at depth d is the number d itself, so the copy on top must equal d, and the stack
    // grows by exactly one.
    std::vector<int> stack{6, 5, 4, 3, 2, 1};
    ForthWriter w;
    emitPick(w, d);
    run(w.text, stack);
    EXPECT_EQ(stack.back(), d) << w.text;
    EXPECT_EQ(stack.size(), 7u);
  }
}

}  // namespace
