// Seeds for the initialisation-file reader: monster definition files as
// beastpack reads them, in the line-end, quoting, comment and case variants
// that the reader handles.
#include "seed_corpus.h"

namespace {

// Builds 11 sections, [00] to [10], each holding keys 0 to 9 whose value is row * 10 + column - 5,
// so values run from -5 up to 100; for example, section [03] key 4 holds 29.
std::string numberTable() {
  std::string text;
  for (int row = 0; row <= 10; ++row) {
    // Only rows below 10 get a leading zero, so the names are [03] and [10], never [010].
    text += "[" + std::string(row < 10 ? "0" : "") + std::to_string(row) + "]\n";
    for (int column = 0; column < 10; ++column)
      text += std::to_string(column) + "=" + std::to_string(row * 10 + column - 5) + "\n";
  }
  return text;
}

}  // namespace

// Copies the characters as bytes with no terminating NUL, so an empty string gives an empty seed.
Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

SeedList iniSeeds() {
  const std::string full =
      "; a monster\n[ALTMONGRAPH]\ntitle=Slime\nfront=front.bmp\nside=side.bmp\nback=back.bmp\n"
      "attack=attack.bmp\ncolorkey=5\n\n" +
      numberTable();
  std::string crlf;
  // Turns each LF into CR LF and leaves every other character as it is, so this seed differs from
  // full_definition only in its line ends.
  for (char c : full) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

  SeedList seeds;
  seeds.push_back({"empty", {}});
  seeds.push_back({"full_definition", textBytes(full)});
  seeds.push_back({"crlf_lines", textBytes(crlf)});
  seeds.push_back(
      {"quotes_and_blanks",
       textBytes("\xEF\xBB\xBF  [ altmongraph ]  trailing\n  TITLE = \"quoted name\"  \n"
                 "Front='f.bmp'\nside = \"unbalanced'\nback\ncolorkey=  -17\n"
                 "[ALTMONGRAPH]\nattack=second section is never read\n")});
  // Uses bare CR line ends, a key before any section, a plus sign, trailing letters, a commented
  // key, a bracket split across lines, an empty section name, an empty key, and values one past
  // each end of the signed 32-bit range.
  seeds.push_back({"odd_lines", textBytes("key before any section=1\r[03]\r9=+300\r0=12abc\r;5=7\r"
                                          "[03\n]\n[]\n=\n[10]\n9=2147483648\n8=-2147483649\n")});
  return seeds;
}
