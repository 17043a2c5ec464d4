// Layout of the XML dump: nothing is indented and every line ends in one
// line feed. A code bit's start tag has two blanks before its i attribute
// (the optional v and op attributes each end in a blank, and the index
// attributes begin with one).
#include "xml_dump.h"

#include <string_view>

#include "diagnostic.h"

namespace {

struct XmlWriter {
  const Parser& p;
  const Userdef& u;
  std::string& out;

  void list(int32_t n) {
    while (n >= 0 && n < u.codeBitCount) {
      bit(u.codeBits[n]);
      n = u.codeBits[n].iFwd;
    }
  }

  void operand(std::string_view tag, int32_t head) {
    if (head == kNoCodeBit) return;
    out += "<";
    out += tag;
    out += ">\n";
    list(head);
    out += "</";
    out += tag;
    out += ">\n";
  }

  void bit(const CodeBit& b) {
    out += "<CodeBit co=\"";
    out += codeBitName(b.co);
    out += "\" ";
    if (usesValue(b.co)) out += "v=\"" + std::to_string(b.v) + "\" ";
    if (usesName(b.co)) {
      out += "op=\"";
      out += nameText(p, b.op);
      out += "\" ";
    }
    out += " i=\"" + std::to_string(b.i) + "\" iFwd=\"" + std::to_string(b.iFwd) + "\" iV0=\"" +
           std::to_string(b.iV0) + "\" iV1=\"" + std::to_string(b.iV1) + "\" iV2=\"" +
           std::to_string(b.iV2) + "\">\n";
    operand("posV0", b.iV0);
    operand("posV1", b.iV1);
    operand("posV2", b.iV2);
    out += "</CodeBit>\n";
  }
};

}  // namespace

std::string xmlDump(const Parser& p) {
  std::string out = "<?xml version=\"1.0\" ?>\n<cl>\n";
  for (int32_t k = 0; k < p.userdefCount; ++k) {
    const Userdef& u = p.userdefs[k];
    out += "<Userdef opcall=\"";
    out += nameText(p, u.name);
    out += "\">\n";
    if (u.codeBitCount > 0) XmlWriter{p, u, out}.list(0);
    out += "</Userdef>\n";
  }
  out += "</cl>\n";
  return out;
}

void dumpXml(const Parser& p) { writeOutput(xmlDump(p)); }
