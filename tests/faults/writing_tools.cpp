/*
 * Builds the table of every file-writing tool that the fault tests drive. Each entry pairs a
 * function that writes the tool's inputs into a directory with a function that gives its command
 * line for a chosen output. It also carries a valid file to use as an already-existing output, and
 * the exact standard output and error text expected when that output cannot be opened or cannot be
 * written. The six mask generator cases share one shape built by maskGenerator, and each argument
 * builder's template flag picks new or add mode. beastdump's preparation runs beastpack to make
 * its input, so beastpack must be runnable before beastdump's cases use it.
 */
#include "writing_tools.h"

#include <stdexcept>

#include "fixtures.h"

namespace {

// Shared by every palette and image written below, so the BMP files and the RIFF palette are drawn
// from the same colours.
const std::vector<Rgb> kColors = testPaletteColors();

// beastdump writes its picture names into the definition file, whose lines
// hold values of at most 2047 characters.
constexpr size_t kLongestDefinitionValue = 2047;

void writeImageInputs(const std::string& dir) {
  // Writes a 16 x 2 picture whose 32 pixels cycle through palette indices 0, 1, 2, with the
  // palette it was drawn from; the mask generators and tilegen read both files from dir.
  writeFile(dir + "/pal.pal", makeRiffPalette(kColors));
  std::vector<uint8_t> indices;
  for (int i = 0; i < 32; ++i) indices.push_back(static_cast<uint8_t>(i % 3));
  writeFile(dir + "/image.bmp", makeIndexedBmp24(16, 2, indices, kColors));
}

// One mask of 16 x 1 pixels: count, offset, six fields, two bytes of bits.
Bytes oneMaskFile() {
  Bytes file;
  // Count 1 and offset 8: the offset equals the length of these two 4-byte words, so it lands on
  // the first byte after them.
  putU32(file, 1);
  putU32(file, 8);
  // Six 16-bit fields; 16 pixels at one bit each fill exactly the two bytes that follow them.
  for (uint32_t field : {1u, 2u, 3u, 4u, 16u, 1u}) putU16(file, field);
  file.insert(file.end(), {0xF0, 0x0F});
  return file;
}

// One skin definition with empty ornate lists.
Bytes oneSkinFile() {
  Bytes file;
  putU16(file, 1);
  putU16(file, 4);
  for (uint32_t id = 1; id <= 9; ++id) putU16(file, id);
  // The two trailing zeros are the lengths of the empty ornate lists, so nothing follows them.
  putU16(file, 0);
  putU16(file, 0);
  return file;
}

void writeMonsterInputs(const std::string& dir) {
  // A 4-bit 16 x 2 front picture whose 32 pixels run through indices 0 to 15 twice.
  BmpSpec front;
  front.width = 16;
  front.height = 2;
  front.bitsPerPixel = 4;
  front.palette = kColors;
  for (int i = 0; i < 32; ++i) front.pixels.push_back(static_cast<uint32_t>(i % 16));
  writeFile(dir + "/front.bmp", makeBmp(front));
  // The definition names the picture by bare file name, so it is found when the tool runs in dir,
  // as the arguments here assume.
  writeFile(dir + "/amg.ini", std::string("[ALTMONGRAPH]\ntitle=Fault\nfront=front.bmp\n"));
}

// A picture file of 16 x 2 pixels: the stored width, then two rows of
// 8 bytes.
Bytes twoRowPicture() {
  Bytes file;
  // Stored width 16, then 16 bytes for two rows of 8; i * 37 wraps in the cast, e.g. i = 7 gives
  // 259, stored as 3.
  putU32(file, 16);
  for (int i = 0; i < 16; ++i) file.push_back(static_cast<uint8_t>(i * 37));
  return file;
}

void writePictureInputs(const std::string& dir) {
  writeFile(dir + "/pal.pal", makeRiffPalette(kColors));
  writeFile(dir + "/picture.bin", twoRowPicture());
}

// The monster file that beastpack builds from the monster inputs, and a
// palette.
void writeMonsterFile(const std::string& dir) {
  writeMonsterInputs(dir);
  writeFile(dir + "/pal.pal", makeRiffPalette(kColors));
  // amg.bin is built in dir, where beastdumpArgs looks for it; a failed build throws with
  // beastpack's error text, so a broken setup is reported as such and not as a beastdump fault.
  ToolResult built = runTool("beastpack", {dir + "/amg.bin", dir + "/amg.ini"}, dir);
  if (built.exitCode != 0)
    throw std::runtime_error("beastpack could not build amg.bin: " + built.err);
}

void writeMaskInput(const std::string& dir) { writeFile(dir + "/mask.bin", oneMaskFile()); }

// schemegen takes all its input on the command line, so its cases need no files.
void nothingToPrepare(const std::string&) {}

WritingTool maskGenerator(const std::string& tool, const std::string& mode,
                          std::vector<std::string> (*arguments)(const std::string&,
                                                                const std::string&)) {
  // The aggregate order is label, tool, prepare, arguments, writtenSuffix, existing,
  // needsExisting, openFailure, writeFailure, alsoWritten, printsNames and longestPath. Only add
  // mode requires the one-mask file to exist already, names are not printed and 0 sets no path
  // limit of the tool's own.
  return {tool + "_" + mode,
          tool,
          writeImageInputs,
          arguments,
          "",
          oneMaskFile(),
          mode == "add",
          {"", "ERR! open your file\n"},
          {"", "ERR! write to your mask file\n"},
          {},
          false,
          0};
}

template <bool kAdd>
std::vector<std::string> stencilgenArgs(const std::string& dir, const std::string& output) {
  // Output, mode word, image and palette, then five numbers; kAdd picks the mode word at compile
  // time, so each mode has its own plain function pointer.
  return {output, kAdd ? "add" : "new", dir + "/image.bmp", dir + "/pal.pal", "0", "1", "2", "3",
          "4"};
}

template <bool kAdd>
std::vector<std::string> stencilgen2Args(const std::string& dir, const std::string& output) {
  // Same order as stencilgenArgs with seven numbers; 16 and 2 equal the width and height of the
  // picture writeImageInputs writes.
  return {output,
          kAdd ? "add" : "new",
          dir + "/image.bmp",
          dir + "/pal.pal",
          "0",
          "0",
          "0",
          "16",
          "2",
          "3",
          "4"};
}

template <bool kAdd>
std::vector<std::string> stencilgen3Args(const std::string& dir, const std::string& output) {
  return {output, kAdd ? "add" : "new", dir + "/image.bmp", dir + "/pal.pal", "0", "1", "3", "4"};
}

std::vector<std::string> tilegenArgs(const std::string& dir, const std::string& output) {
  return {output, dir + "/image.bmp", dir + "/pal.pal"};
}

template <bool kAdd>
std::vector<std::string> schemegenArgs(const std::string&, const std::string& output) {
  // Reads nothing from dir; after the mode come nine numbers and two parenthesised groups, the
  // first holding 10 and the second empty.
  return {output, kAdd ? "add" : "new",
          "1",    "2",
          "3",    "4",
          "5",    "6",
          "7",    "8",
          "9",    "(",
          "10",   ")",
          "(",    ")"};
}

std::vector<std::string> beastpackArgs(const std::string& dir, const std::string& output) {
  return {output, dir + "/amg.ini"};
}

std::vector<std::string> stencildumpArgs(const std::string& dir, const std::string& output) {
  // The mask file comes first; output is a name prefix, and the first file written is output
  // followed by 00.bmp.
  return {dir + "/mask.bin", output};
}

std::vector<std::string> tiledumpArgs(const std::string& dir, const std::string& output) {
  return {dir + "/picture.bin", dir + "/pal.pal", output};
}

std::vector<std::string> beastdumpArgs(const std::string& dir, const std::string& output) {
  // Here output sits between the monster file and the palette, unlike tiledumpArgs, where it comes
  // last.
  return {dir + "/amg.bin", output, dir + "/pal.pal"};
}

}  // namespace

std::vector<WritingTool> writingTools() {
  // Eight bytes used as tilegen's and tilegen2's existing output.
  const Bytes oldPicture = {'o', 'l', 'd', ' ', 'p', 'i', 'c', 't'};
  // Both beastpack failures print this first on standard output; a write failure also prints the
  // pic front. step, so that step comes before the failing write.
  const std::string built = "build 'Fault' now.\n";
  const std::string dumpFailure = "ERR! generate your output file\n";
  // tilegen and tilegen2 differ only in name. beastpack and the three dump tools get bytes of one
  // repeated value as existing outputs. Only stencildump sets printsOnlySuccessLines to false, and
  // only beastdump writes a definition file beside its picture and has a name limit of its own,
  // 2047 characters.
  return {
      maskGenerator("stencilgen", "new", stencilgenArgs<false>),
      maskGenerator("stencilgen", "add", stencilgenArgs<true>),
      maskGenerator("stencilgen2", "new", stencilgen2Args<false>),
      maskGenerator("stencilgen2", "add", stencilgen2Args<true>),
      maskGenerator("stencilgen3", "new", stencilgen3Args<false>),
      maskGenerator("stencilgen3", "add", stencilgen3Args<true>),
      {"tilegen",
       "tilegen",
       writeImageInputs,
       tilegenArgs,
       "",
       oldPicture,
       false,
       {"", "ERR! open your pict file\n"},
       {"", "ERR! write to your pict file\n"},
       {},
       false,
       0},
      {"tilegen2",
       "tilegen2",
       writeImageInputs,
       tilegenArgs,
       "",
       oldPicture,
       false,
       {"", "ERR! open your pict file\n"},
       {"", "ERR! write to your pict file\n"},
       {},
       false,
       0},
      {"schemegen_new",
       "schemegen",
       nothingToPrepare,
       schemegenArgs<false>,
       "",
       oneSkinFile(),
       false,
       {"", "ERR! open your file\n"},
       {"", "ERR! write to your file\n"},
       {},
       false,
       0},
      {"schemegen_add",
       "schemegen",
       nothingToPrepare,
       schemegenArgs<true>,
       "",
       oneSkinFile(),
       true,
       {"", "ERR! open your file\n"},
       {"", "ERR! write to your file\n"},
       {},
       false,
       0},
      {"beastpack",
       "beastpack",
       writeMonsterInputs,
       beastpackArgs,
       "",
       Bytes(200, 0xA5),
       false,
       {built, "*ERR* open output file for writing.\n"},
       {built + "pic front.\n", "*ERR* file write failed.\n"},
       {},
       false,
       0},
      {"stencildump",
       "stencildump",
       writeMaskInput,
       stencildumpArgs,
       "00.bmp",
       Bytes(70, 0x5A),
       false,
       {"", "ERR! generate mask image file\n"},
       {"", "ERR! generate mask image file\n"},
       {},
       true,
       0,
       false},
      {"tiledump",
       "tiledump",
       writePictureInputs,
       tiledumpArgs,
       "",
       Bytes(60, 0x3C),
       false,
       {"", dumpFailure},
       {"", dumpFailure},
       {},
       true,
       0},
      // The front picture is written first; the definition file follows it.
      {"beastdump",
       "beastdump",
       writeMonsterFile,
       beastdumpArgs,
       "-front.bmp",
       Bytes(70, 0xC3),
       false,
       {"", dumpFailure},
       {"", dumpFailure},
       {".ini"},
       true,
       kLongestDefinitionValue},
  };
}
