// The check of a file chosen in the document and order wizard before it is
// imported: whether it is an exchange file at all, whether the database is
// recent enough for it, and whether its one module fits what the wizard was
// opened for (documents or their positions, orders or their positions).
// It also reads what the import takes from the header: the source company
// and warehouse and the internet order formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "module/exchange/exchange_header.hpp"

namespace travex::wizard {

// The wizard's modes (document mode and order mode of the exchange state).
struct DocumentModes {
  std::uint8_t documentMode = 0;
  std::uint8_t orderMode = 0;
};

struct DocumentFilePreview {
  // What the file-information page says about the file: its header text,
  // or why it cannot be read or imported here.
  std::string information;
  // Why the file's module does not fit the wizard's mode; empty when it fits.
  std::string mismatch;
  bool importable = false;
  // From a documents file's "Firma:" and "Magazyn:" lines, at most 29
  // characters each; empty for other files.
  std::string sourceCompany;
  std::string sourceWarehouse;
  // The header names ZAMOWIENIA_INTERNETOWE (also set by the short format)
  // or ZAMOWIENIA_INTERNETOWE_SKROCONY.
  bool internetOrderFormat = false;
  bool shortInternetOrderFormat = false;
};

// The mismatch text for a header text (the group's lines joined) under the
// modes; empty when the file fits. The first fitting rule wins.
std::string_view documentModuleMismatch(std::string_view headerText, DocumentModes modes);

// The preview of a header group read from a file, against the database's
// version (DBWER as text; empty or unreadable counts as 0).
DocumentFilePreview previewHeader(const exchange::HeaderInfo& header, std::string_view databaseVersion,
                                  DocumentModes modes);

// Reads the file's first lines; a file without the start line and the
// header group among its first ten lines is "Nieprawidłowy format pliku".
// The file must exist and be readable (checkImportFileName).
DocumentFilePreview previewDocumentFile(const std::string& path, std::string_view databaseVersion,
                                        DocumentModes modes);

}  // namespace travex::wizard
