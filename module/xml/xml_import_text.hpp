// The text of an XML file as the import windows (XMLIMPORT and the ISTA/ISTB
// receipt import) and `kronva xml-import` take it, before the DOM reads it:
//   1. the bytes decoded to UTF-8 by the encoding the XML declaration names
//      (its encoding="..." or '...', any case; UTF-8 when there is none or
//      no declaration); exactly one UTF-8 byte-order mark at the start is
//      dropped; bytes that are not valid in that encoding, or an encoding
//      iconv does not know, refuse the file;
//   2. split into lines, each with its leading and trailing blanks removed,
//      joined with CR LF (every line, the last one included);
//   3. re-broken at tags: "><" becomes ">\r\n<", then ">\r\n</" becomes
//      "></" (CDATA sections, comments and processing instructions kept);
//   4. orders only: the first <OrdersNumber>, </OrdersNumber>, <OrdersDate>
//      and </OrdersDate> renamed to OrderNumber and OrderDate.
// The character limit applies to the joined text of step 2.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace travex::xml {

// The limits of the windows, in characters.
inline constexpr std::size_t kXmlImportTextChars = 2'097'152;  // XMLIMPORT: over it the file is refused
inline constexpr std::size_t kReceiptTextChars = 2'000'000;    // ISTA/ISTB: cut to it, no message

enum class XmlFileReadStatus {
  Ok,
  CannotOpen,   // "Błąd otwarcia pliku " + path + "!"
  TooLarge,     // over the limit with OverLimit::Refuse
  BadEncoding,  // invalid bytes or an unknown encoding: the caller's load warning
};

enum class OverLimit { Refuse, Cut };

struct XmlFileReadOptions {
  std::size_t maxChars = kXmlImportTextChars;
  OverLimit overLimit = OverLimit::Refuse;
  bool renameOrderElements = false;
};

struct XmlFileText {
  XmlFileReadStatus status = XmlFileReadStatus::Ok;
  std::string text;      // UTF-8, steps 1 to 4 done; empty unless Ok
  std::string encoding;  // as declared (empty when none was)
};

XmlFileText readXmlImportFile(const std::string& path, const XmlFileReadOptions& options = {});
// The same steps for bytes already in memory (tests, the fuzz target).
XmlFileText normaliseXmlImportBytes(std::string_view bytes, const XmlFileReadOptions& options = {});

// Step 1 alone: the encoding pseudo-attribute of a leading XML declaration
// (the text after an optional BOM must begin with "<?xml"), nullopt when
// there is none.
std::optional<std::string> declaredXmlEncoding(std::string_view bytes);
// Step 1: nullopt when the bytes cannot be decoded.
std::optional<std::string> decodeXmlBytes(std::string_view bytes);
// Step 3.
std::string breakAtTags(std::string_view text);
// Step 4.
std::string renameOrderElements(std::string_view text);

// The windows' messages.
std::string cannotOpenFileMessage(std::string_view path);  // "Błąd otwarcia pliku " + path + "!"
std::string fileTooLargeMessage(std::string_view path);    // "Plik " + path + " jest zbyt duży! ..."

// What is shown when the file could not be read: the opening message, the
// size message, or for bytes that do not decode the caller's load warning.
// Empty when it was read.
std::string fileReadMessage(XmlFileReadStatus status, std::string_view path, std::string_view loadWarning);

}  // namespace travex::xml
