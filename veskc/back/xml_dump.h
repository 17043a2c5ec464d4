// The /XML output: the code bits of every word, declared or defined, as
// nested elements. Operand lists appear inside posV0/posV1/posV2 for every
// code bit whose links are set, including folded ones.
#pragma once

#include <string>

#include "parser.h"

// The whole dump as text.
std::string xmlDump(const Parser& p);

// Writes xmlDump to standard output.
void dumpXml(const Parser& p);
