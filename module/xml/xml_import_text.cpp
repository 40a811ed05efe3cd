/*
 * Turns the bytes of an XML file into the text the import works on, or into a status that says why
 * not. Reading trims the lines and bounds the memory used; normalising then decodes the bytes,
 * joins the trimmed lines with CR LF under the character limit, breaks the text between tags and,
 * if asked, renames order elements. The order matters: the limit counts characters and so needs
 * decoded text, and the tag breaks rely on the line ends made by the join. The message functions
 * put a status into words for the user.
 */
#include "module/xml/xml_import_text.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "module/frame/text.hpp"
#include "module/xml/xml_text.hpp"

namespace travex::xml {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The four blanks of the XML standard, independent of the locale; a no-break space is not trimmed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Step 2, with the limit in characters of the joined text.
bool joinTrimmedLines(std::string_view text, const XmlFileReadOptions& options, std::string& out) {
  out.clear();
  out.reserve(text.size() + text.size() / 16);
  std::size_t chars = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::size_t a = 0;
    std::size_t b = line.size();
    while (a < b && isSpace(line[a])) ++a;
    while (b > a && isSpace(line[b - 1])) --b;
    // Trimming takes the CR of a CR LF file too, so the break added below is not doubled. A blank
    // line stays as a bare break and counts 2 characters.
    line = line.substr(a, b - a);
    const std::size_t lineChars = text::length(line);
    // A line counts with its break. With a limit of 10, "abcd" takes 6; "efg" would need 5 more,
    // so when cutting, the room of 4 holds "efg" and the CR alone. As chars never passes the
    // limit, the room cannot go below zero.
    if (chars + lineChars + 2 > options.maxChars) {
      if (options.overLimit == OverLimit::Refuse) return false;
      const std::size_t room = options.maxChars - chars;
      out += text::left(line, room);
      if (text::length(line) < room) out += text::left("\r\n", room - lineChars);
      return true;
    }
    out += line;
    out += "\r\n";
    chars += lineChars + 2;
  }
  return true;
}

void replaceFirst(std::string& s, std::string_view what, std::string_view with) {
  const std::size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

// Takes the bytes with or without a byte-order mark, since both kinds are passed in.
std::optional<std::string> declaredXmlEncoding(std::string_view bytes) {
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !isSpace(bytes[5])) return std::nullopt;
  const std::size_t close = bytes.find("?>");
  const std::string_view decl = bytes.substr(0, close == std::string_view::npos ? bytes.size() : close);
  // The pseudo-attribute by name, in any case, with either quote.
  const std::string lowered = text::lower(decl);
  std::size_t at = 0;
  // Positions found in the lowered copy are used in decl, so lowering has to keep the byte
  // offsets.
  while ((at = lowered.find("encoding", at)) != std::string::npos) {
    std::size_t i = at + 8;
    // Moved on before the checks, so a word "encoding" without "=" and a quote after it is passed
    // over and the search still advances.
    at = i;
    while (i < decl.size() && isSpace(decl[i])) ++i;
    if (i >= decl.size() || decl[i] != '=') continue;
    ++i;
    while (i < decl.size() && isSpace(decl[i])) ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) continue;
    const char quote = decl[i];
    const std::size_t end = decl.find(quote, i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(decl.substr(i + 1, end - i - 1));
  }
  return std::nullopt;
}

std::optional<std::string> decodeXmlBytes(std::string_view bytes) {
  const bool bom = bytes.starts_with(kBom);
  if (bom) bytes.remove_prefix(kBom.size());
  // UTF-8 is the default of the XML standard when nothing is declared.
  const std::string encoding = declaredXmlEncoding(bytes).value_or("UTF-8");
  // A byte-order mark says UTF-8 whatever the declaration claims otherwise.
  if (bom && !text::equalsIgnoreCase(encoding, "UTF-8") && !text::equalsIgnoreCase(encoding, "UTF8"))
    return std::nullopt;
  return text::decodeStrict(bytes, encoding);
}

// Puts start tags on lines of their own and keeps end tags where they are: "<a><b>1</b></a>"
// becomes "<a>", a break, then "<b>1</b></a>".
std::string breakAtTags(std::string_view text) {
  const std::string_view s = text;
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      const std::size_t end = protectedMarkupEnd(s, i);
      if (end != std::string_view::npos) {
        // The closing '>' itself takes part in the re-break after it.
        const std::size_t keep = s[end - 1] == '>' ? end - 1 : end;
        // Protected markup is copied unchanged, so a "><" inside it gets no break.
        out.append(s.substr(i, keep - i));
        i = keep;
        if (i == end) continue;
      }
    }
    if (s[i] == '>' && i + 1 < s.size() && s[i + 1] == '<') {
      // "><" -> ">\r\n<", except before an end tag ("></" stays).
      out += '>';
      if (!(i + 2 < s.size() && s[i + 2] == '/')) out += "\r\n";
      // Passes just the ">", so that the "<" is tested for protected markup in the next round.
      ++i;
      continue;
    }
    // Removes a break before an end tag. It can match this exact sequence because the join has
    // already dropped indentation and made the line ends CR LF.
    if (s[i] == '>' && s.substr(i).starts_with(">\r\n</")) {
      out += '>';
      i += 3;
      continue;
    }
    out += s[i];
    ++i;
  }
  return out;
}

std::string renameOrderElements(std::string_view text) {
  std::string s(text);
  // The tags are matched literally and once: one with attributes, or a second occurrence, stays as
  // it is.
  replaceFirst(s, "<OrdersNumber>", "<OrderNumber>");
  replaceFirst(s, "</OrdersNumber>", "</OrderNumber>");
  replaceFirst(s, "<OrdersDate>", "<OrderDate>");
  replaceFirst(s, "</OrdersDate>", "</OrderDate>");
  return s;
}

XmlFileText normaliseXmlImportBytes(std::string_view bytes, const XmlFileReadOptions& options) {
  XmlFileText result;
  // Set before decoding, so the declared name is there for the caller even when the status is
  // BadEncoding.
  result.encoding = declaredXmlEncoding(bytes).value_or("");
  const std::optional<std::string> decoded = decodeXmlBytes(bytes);
  if (!decoded) {
    result.status = XmlFileReadStatus::BadEncoding;
    return result;
  }
  std::string joined;
  if (!joinTrimmedLines(*decoded, options, joined)) {
    result.status = XmlFileReadStatus::TooLarge;
    return result;
  }
  // The breaks added here come after the limit was applied, so the result may be longer than
  // maxChars.
  result.text = breakAtTags(joined);
  if (options.renameOrderElements) result.text = renameOrderElements(result.text);
  return result;
}

XmlFileText readXmlImportFile(const std::string& path, const XmlFileReadOptions& options) {
  XmlFileText result;
  std::error_code ec;
  std::ifstream in;
  // Some platforms open a directory as if it were a file, so it is ruled out first; with the error
  // code the test does not throw.
  if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in) {
    result.status = XmlFileReadStatus::CannotOpen;
    return result;
  }
  // The lines are trimmed while the file is read, so a file far over the
  // limit costs at most the bytes the limit can use: a character takes at
  // most four bytes in UTF-8 and one in the single-byte code pages, and the
  // blanks that trimming removes are single ASCII bytes in all of them.
  const std::size_t bound = options.maxChars > (SIZE_MAX - 4) / 4 ? SIZE_MAX : options.maxChars * 4 + 4;
  std::string raw;
  std::string pending;  // blanks inside a line, kept once a non-blank follows
  bool lineOpen = false;
  bool overflow = false;
  char buffer[1 << 16];
  while (!overflow && in) {
    in.read(buffer, sizeof buffer);
    // The last block is usually short and sets the stream's fail state, yet gcount still tells how
    // many bytes have to be handled.
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        raw += "\r\n";
        pending.clear();
        lineOpen = false;
        continue;
      }
      if (isSpace(c)) {
        // Blanks at the start of a line are dropped at once; later ones wait until it is known
        // whether text follows. "  a b " and CR LF thus end as "a b" and CR LF.
        if (!raw.empty() && raw.back() != '\n') pending += c;
        lineOpen = true;
        continue;
      }
      raw += pending;
      pending.clear();
      raw += c;
      lineOpen = true;
      if (raw.size() > bound) {
        overflow = true;
        break;
      }
    }
  }
  if (lineOpen && !overflow) raw += "\r\n";
  if (overflow) {
    if (options.overLimit == OverLimit::Refuse) {
      result.status = XmlFileReadStatus::TooLarge;
      return result;
    }
    // Enough characters are read; do not leave a character cut in half.
    std::size_t end = raw.size();
    std::size_t back = 0;
    while (back < 3 && end > back && (static_cast<unsigned char>(raw[end - 1 - back]) & 0xC0) == 0x80) ++back;
    const auto lead = static_cast<unsigned char>(raw[end - 1 - back]);
    // The lead byte tells how long the character should be. If raw ends in C5 alone, 2 bytes are
    // needed and 1 is there, so it is removed; C5 82 is complete and stays. At most 3 bytes go,
    // which still leaves enough for maxChars characters.
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (need > back + 1) raw.resize(end - 1 - back);
  }
  // The limit in characters is applied in this call; the bound above is a rough one in bytes.
  return normaliseXmlImportBytes(raw, options);
}

std::string cannotOpenFileMessage(std::string_view path) {
  return "Błąd otwarcia pliku " + std::string(path) + "!";
}

std::string fileReadMessage(XmlFileReadStatus status, std::string_view path, std::string_view loadWarning) {
  switch (status) {
    case XmlFileReadStatus::Ok:
      return {};
    case XmlFileReadStatus::CannotOpen:
      return cannotOpenFileMessage(path);
    case XmlFileReadStatus::TooLarge:
      return fileTooLargeMessage(path);
    case XmlFileReadStatus::BadEncoding:
      // The caller passes its own warning, so invoices and orders keep their different wording.
      return std::string(loadWarning);
  }
  return {};
}

std::string fileTooLargeMessage(std::string_view path) {
  // The 2 MB is fixed text and does not follow options.maxChars; whoever changes the limit has to
  // change it here too.
  return "Plik " + std::string(path) + " jest zbyt duży! Maksymalny rozmiar pliku nie może przekroczyć 2 MB.";
}

}  // namespace travex::xml
