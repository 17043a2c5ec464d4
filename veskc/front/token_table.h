// The table of punctuation and reserved words. Its order matters: the lexer
// takes the first punctuation row whose text stands at the current position,
// and every two-character text comes before its one-character prefix, so the
// longest punctuation wins.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "token.h"

enum class TokenClass { Punctuation, ReservedWord };

struct TokenRow {
  int32_t kind;
  std::string_view text;
  TokenClass tokenClass;
};

constexpr size_t kTokenTableRows = 36;

extern const std::array<TokenRow, kTokenTableRows> kTokenTable;

// The first punctuation row whose text begins `text`, or nullptr.
const TokenRow* matchPunctuation(std::string_view text);

// The reserved-word row whose text equals `word` exactly, or nullptr.
const TokenRow* findReservedWord(std::string_view word);

// The table text of `kind`; empty when no row has that kind.
std::string_view tableText(int32_t kind);
