// The import of the customs service's receipts of Intrastat declarations:
// an ISTA file accepts a declaration and gives it its registration number,
// an ISTB file rejects it with one or more errors. Each acceptance, and each
// error of a rejection, is recorded with the declaration of its own number
// through the host's RM_XML_IST_ZapiszISTAISTB. Used by the window
// XMLIMPORT_INTRASTAT and by the command line; warnings go to the host's
// warning dialog as the window shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace travex::intrastat {

// The widths of a receipt's values; the own number is kept whole, so that
// it finds its declaration however long the user typed it.
inline constexpr std::size_t kDeclarationNumberChars = 35;
inline constexpr std::size_t kSystemIdChars = 30;
inline constexpr std::size_t kErrorCodeChars = 3;
inline constexpr std::size_t kErrorDescriptionChars = 512;
inline constexpr std::size_t kErrorPositionChars = 4;

// One call of the record procedure.
struct Receipt {
  std::string type;   // "ISTA" or "ISTB"
  long long day = 0;  // host day number (0 is 1800-12-28); 0 when absent or invalid
  std::string ownNumber;
  std::string declarationNumber;  // ISTA
  std::string systemId;
  std::string errorCode;         // ISTB
  std::string errorDescription;  // ISTB
  std::string errorPosition;     // ISTB
  bool added = false;            // false: the host had recorded it already
};

struct ReceiptImport {
  bool failed = false;                // the error flag
  std::vector<Receipt> recorded;      // the calls that succeeded, in order
  std::vector<std::string> warnings;  // every warning shown, in order
};

// A date of a receipt: its first 10 characters as yyyy-mm-dd, as a host
// day number; 0 for anything else (a date that does not exist included).
long long receiptDay(std::string_view value);

// The file's text as the window reads it (the XML import's reading, cut to
// 2,000,000 characters); false after a warning, which is added to out.
bool readReceiptFile(const std::string& path, std::string& text, ReceiptImport& out);

// Imports the text of one receipt file.
ReceiptImport importReceipt(std::string_view text);
// Reads and imports the file.
ReceiptImport importReceiptFile(const std::string& path);

// The result shown: "Import zakończony!" or "Import przerwany błędem!".
std::string_view receiptImportEndText(const ReceiptImport& import);

// The folder part of a file name, up to and including its last "\" or "/";
// empty when it has none.
std::string receiptFolder(std::string_view fileName);

}  // namespace travex::intrastat
