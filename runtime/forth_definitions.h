// The names a host file of Forth defines, with their lines, found by reading
// the text the way the Forth text interpreter would: blank-separated words,
// where a defining word takes the next word as the new name.
//
// | words (any letter case)                      | effect on the scan            |
// |----------------------------------------------|-------------------------------|
// | : CREATE VARIABLE 2VARIABLE FVARIABLE        | the next word is a definition |
// | CONSTANT 2CONSTANT FCONSTANT VALUE 2VALUE    |                               |
// | FVALUE DEFER BUFFER: FIELD: CFIELD: FFIELD:  |                               |
// | +FIELD VOCABULARY ALIAS SYNONYM              |                               |
// | \ and //                                     | skip to the end of the line   |
// | ( and .(                                     | skip past the next )          |
// | /*                                           | skip past the next */ word    |
// | ." S" C" ABORT" S\" .\"                       | skip past the next "          |
// | CHAR [CHAR] ' ['] POSTPONE [COMPILE]         | skip the next word            |
//
// Names built at run time (NEXTNAME, EXECUTE-PARSING) are not seen. Any text
// is read without failing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ForthDefinition {
  std::string name;
  int line = 0;
};

std::vector<ForthDefinition> scanForthDefinitions(std::string_view text);
