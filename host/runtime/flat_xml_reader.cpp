/*
 * Parses stored settings text in one forward pass and collects the elements without children.
 * run() checks the encoding first, then lets misc() skip what may stand around the root and
 * element() descend through the tree. The methods share one cursor, pos_, which each leaves just
 * behind what it has consumed, and one result list, out_. The first failure ends the whole run:
 * its Status is passed up through the recursion, and the elements gathered so far are not
 * returned.
 */
#include "host/runtime/flat_xml_reader.hpp"

#include <cstdint>

#include "module/frame/text.hpp"
#include "module/frame/utf8.hpp"

namespace travex::host {
namespace {

// Bytes from 0x80 up are accepted without decoding, so a name such as "Własność" passes byte by
// byte. That is enough because run() has already checked the text as UTF-8. The colon counts as a
// name character, so a prefix stays part of the name: "a:b" is one name.
bool isNameStart(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Reader {
 public:
  explicit Reader(std::string_view xml) : s_(xml) {}

  // Text that is empty, or holds only blanks, comments and processing instructions, succeeds with
  // an empty list.
  Result<std::vector<FlatXmlElement>> run() {
    if (!text::isValidUtf8(s_)) return Status::error("settings XML is not UTF-8");
    // The byte order mark is three bytes long; offsets in error messages still count it.
    if (text::startsWith(s_, "\xEF\xBB\xBF")) pos_ = 3;
    if (Status st = misc(); !st) return st;
    if (pos_ < s_.size()) {
      // A root element; text outside it is not allowed.
      if (s_[pos_] != '<') return fail("text outside an element");
      if (Status st = element(1); !st) return st;
      if (Status st = misc(); !st) return st;
      if (pos_ < s_.size()) return fail("content after the root element");
    }
    return std::move(out_);
  }

 private:
  Status fail(const std::string& what) const {
    return Status::error("settings XML: " + what + " at offset " + std::to_string(pos_));
  }
  // Also works at the very end of the text, where substr gives an empty view and the comparison is
  // simply false. It needs pos_ not to be beyond the end.
  bool at(std::string_view lit) const { return s_.substr(pos_, lit.size()) == lit; }
  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }
  Status skipPast(std::string_view end, const char* what) {
    const std::size_t found = s_.find(end, pos_);
    if (found == std::string_view::npos) return fail(std::string("unterminated ") + what);
    pos_ = found + end.size();
    return Status::ok();
  }
  // Blanks, comments and processing instructions between elements.
  Status misc() {
    for (;;) {
      skipSpace();
      if (at("<?")) {
        if (Status st = skipPast("?>", "processing instruction"); !st) return st;
      } else if (at("<!--")) {
        // The tests run from the longer opening to the shorter: "<!--" also begins with "<!", so
        // checking "<!" first would reject every comment as a DTD.
        if (Status st = skipPast("-->", "comment"); !st) return st;
      } else if (at("<!")) {
        return fail("DTD declarations are not accepted");
      } else {
        return Status::ok();
      }
    }
  }
  Result<std::string> name() {
    const std::size_t start = pos_;
    if (pos_ >= s_.size() || !isNameStart(s_[pos_])) return fail("name expected");
    while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }
  // Decodes one reference into out. pos_ must be at the '&'; on success it ends up behind the ';',
  // on failure it stays, so the message gives the offset of the '&'.
  Status reference(std::string& out) {
    const std::size_t end = s_.find(';', pos_);
    // The limit allows at most 11 characters between '&' and ';', which keeps a stray '&' from
    // pairing with a ';' far away. The longest ordinary form, "&#x10FFFF;", has 8.
    if (end == std::string_view::npos || end - pos_ > 12) return fail("bad reference");
    const std::string_view ref = s_.substr(pos_ + 1, end - pos_ - 1);
    static const std::pair<std::string_view, char> kPredefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, ch] : kPredefined) {
      if (ref == entity) {
        out += ch;
        pos_ = end + 1;
        return Status::ok();
      }
    }
    if (ref.size() >= 2 && ref[0] == '#') {
      // Only a lower-case 'x' marks hexadecimal; in "&#X41;" the 'X' is taken for a digit and
      // fails.
      const bool hex = ref[1] == 'x';
      std::uint32_t cp = 0;
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty()) return fail("bad character reference");
      for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        else
          return fail("bad character reference");
        // For "&#x41;" the digits are "41": 4, then 4 * 16 + 1 = 65, the letter A. "&#65;" gives
        // the same in base 10.
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        // Checked after each digit, so cp is at most 0x10FFFF before the next multiplication by 16
        // and cannot overflow 32 bits.
        if (cp > 0x10FFFF) return fail("bad character reference");
      }
      // Zero and the surrogate range are not characters that UTF-8 text may carry here, so they
      // fail instead of being encoded.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("bad character reference");
      utf8::encode(static_cast<char32_t>(cp), out);
      pos_ = end + 1;
      return Status::ok();
    }
    return fail("entity '" + std::string(ref) + "' is not accepted");
  }
  // Reads attributes until the end of the tag and stops at the '>' or '/' without consuming it;
  // element() decides what follows.
  Status attributes() {
    for (;;) {
      skipSpace();
      if (pos_ >= s_.size()) return fail("unterminated tag");
      if (s_[pos_] == '>' || s_[pos_] == '/') return Status::ok();
      if (auto n = name(); !n) return n.status();
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '=') return fail("'=' expected");
      ++pos_;
      skipSpace();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return fail("quoted value expected");
      const char quote = s_[pos_++];
      // The values are dropped, but references in them are still decoded, so a bad one fails here
      // just as it does in element text.
      std::string ignored;
      while (pos_ < s_.size() && s_[pos_] != quote) {
        if (s_[pos_] == '<') return fail("'<' in an attribute value");
        if (s_[pos_] == '&') {
          if (Status st = reference(ignored); !st) return st;
        } else {
          ++pos_;
        }
      }
      if (pos_ >= s_.size()) return fail("unterminated attribute value");
      ++pos_;
    }
  }
  // pos_ at '<' of a start tag.
  Status element(int depth) {
    // The root has depth 1, so 16 levels are read and the 17th fails before its name is looked at.
    if (depth > kFlatXmlMaxDepth) return fail("elements nested too deep");
    ++pos_;
    auto tag = name();
    if (!tag) return tag.status();
    if (Status st = attributes(); !st) return st;
    if (at("/>")) {
      pos_ += 2;
      // An empty tag such as <A/> is a leaf too and is reported with an empty value.
      out_.push_back({*tag, {}});
      return Status::ok();
    }
    ++pos_;  // '>'
    // Collects the text exactly as it stands, blanks and line breaks included. Comments and
    // processing instructions add nothing, so "a<!--x-->b" gives "ab".
    std::string value;
    bool hasChildren = false;
    for (;;) {
      if (pos_ >= s_.size()) return fail("element <" + *tag + "> not closed");
      const char c = s_[pos_];
      if (c == '&') {
        if (Status st = reference(value); !st) return st;
      } else if (c != '<') {
        value += c;
        ++pos_;
      } else if (at("</")) {
        pos_ += 2;
        auto closing = name();
        if (!closing) return closing.status();
        if (*closing != *tag) return fail("</" + *closing + "> closes <" + *tag + ">");
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != '>') return fail("'>' expected");
        ++pos_;
        // A leaf is added when it closes. An element that had a child is left out together with
        // its own text, which is usually just the indentation between the children.
        if (!hasChildren) out_.push_back({*tag, std::move(value)});
        return Status::ok();
      } else if (at("<![CDATA[")) {
        // 9 is the length of "<![CDATA[". The content up to "]]>" is copied raw, so "&lt;" inside
        // it stays four characters.
        const std::size_t start = pos_ + 9;
        const std::size_t end = s_.find("]]>", start);
        if (end == std::string_view::npos) return fail("unterminated CDATA");
        value.append(s_.substr(start, end - start));
        pos_ = end + 3;
      } else if (at("<!--")) {
        if (Status st = skipPast("-->", "comment"); !st) return st;
      } else if (at("<?")) {
        if (Status st = skipPast("?>", "processing instruction"); !st) return st;
      } else if (at("<!")) {
        return fail("declarations are not accepted inside elements");
      } else {
        // Set before the descent, so even an empty child keeps this element out of the result.
        hasChildren = true;
        if (Status st = element(depth + 1); !st) return st;
      }
    }
  }

  // A view only: the caller's text must outlive the Reader. The results are copies and do not
  // depend on it.
  std::string_view s_;
  std::size_t pos_ = 0;
  std::vector<FlatXmlElement> out_;
};

}  // namespace

Result<std::vector<FlatXmlElement>> readFlatXml(std::string_view xml) { return Reader(xml).run(); }

}  // namespace travex::host
