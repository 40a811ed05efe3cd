#include "module/wizard/document_file_preview.hpp"

#include <optional>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/text.hpp"
#include "module/wizard/document_wizard_texts.hpp"
#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {
namespace {

// The lines that must hold the start line and the header group.
constexpr int kFormatLines = 10;
// The import keeps the source names in fields of this width.
constexpr std::size_t kSourceNameChars = 29;

// The module names a document or order file may carry. The orders module
// is told by its name with a blank in front, since POZYCJE_ZAMOWIENIA ends
// in the same word.
constexpr std::string_view kPositions = "POZYCJE_DOKUMENTU_MAGAZYNOWEGO";
constexpr std::string_view kDocuments = "DOKUMENTY_MAGAZYNOWE";
constexpr std::string_view kOrderPositions = "POZYCJE_ZAMOWIENIA";
constexpr std::string_view kOrders = " ZAMOWIENIA";
constexpr std::string_view kKnownModules[] = {kPositions,
                                              kDocuments,
                                              kOrderPositions,
                                              "ZAMOWIENIA",
                                              "ZAMOWIENIA_INTERNETOWE",
                                              "ZAMOWIENIA_INTERNETOWE_SKROCONY"};

enum class Mode { Documents, Orders };

struct MismatchRule {
  std::string_view module;
  Mode mode;
  std::uint8_t value;
  std::string_view text;
};

// In this order: the first rule whose module the header names and whose
// mode the wizard is in gives the text.
constexpr MismatchRule kRules[] = {
    {kPositions, Mode::Documents, 1, doctexts::kPositionsIntoDocuments},
    {kDocuments, Mode::Documents, 2, doctexts::kDocumentsIntoPositions},
    {kOrderPositions, Mode::Orders, 1, doctexts::kOrderPositionsIntoOrders},
    {kOrders, Mode::Orders, 2, doctexts::kOrdersIntoOrderPositions},
    {kOrders, Mode::Documents, 2, doctexts::kWrongData},
    {kOrderPositions, Mode::Documents, 2, doctexts::kWrongData},
    {kOrders, Mode::Documents, 1, doctexts::kWrongData},
    {kOrderPositions, Mode::Documents, 1, doctexts::kWrongData},
    {kPositions, Mode::Orders, 1, doctexts::kWrongDataForOrders},
    {kPositions, Mode::Orders, 2, doctexts::kWrongDataForOrders},
    {kDocuments, Mode::Orders, 2, doctexts::kWrongData},
    {kDocuments, Mode::Orders, 1, doctexts::kWrongData},
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

DocumentFilePreview badFormat() {
  DocumentFilePreview preview;
  preview.information = std::string(texts::kBadFormat);
  return preview;
}

}  // namespace

std::string_view documentModuleMismatch(std::string_view headerText, DocumentModes modes) {
  bool known = false;
  for (std::string_view module : kKnownModules) known = known || contains(headerText, module);
  if (!known) return doctexts::kNotADocumentFile;
  for (const MismatchRule& rule : kRules) {
    const std::uint8_t mode = rule.mode == Mode::Documents ? modes.documentMode : modes.orderMode;
    if (mode == rule.value && contains(headerText, rule.module)) return rule.text;
  }
  return {};
}

DocumentFilePreview previewHeader(const exchange::HeaderInfo& header, std::string_view databaseVersion,
                                  DocumentModes modes) {
  DocumentFilePreview preview;
  preview.importable = true;
  preview.information = "   " + header.text + ". ";

  const std::optional<double> dbVersion = exchange::parseVersion(databaseVersion);
  if (header.version && dbVersion.value_or(0) < *header.version) {
    preview.information = std::string(texts::kVersionMismatch) + std::string(texts::kVersionFile) +
                          header.versionText + std::string(texts::kVersionDatabase) +
                          std::string(databaseVersion);
    preview.importable = false;
  }

  // The names come from their own header lines, so that a name holding a
  // full stop ("Sp. z o.o.") is kept whole.
  if (contains(header.text, "Firma")) {
    preview.sourceCompany = text::left(text::trim(header.companyName), kSourceNameChars);
    preview.sourceWarehouse = text::left(text::trim(header.warehouseName), kSourceNameChars);
  }

  preview.mismatch = std::string(documentModuleMismatch(header.text, modes));
  if (!preview.mismatch.empty()) preview.importable = false;

  preview.internetOrderFormat = contains(header.text, exchange::kInternetOrderFormat);
  preview.shortInternetOrderFormat = contains(header.text, exchange::kShortInternetOrderFormat);
  return preview;
}

DocumentFilePreview previewDocumentFile(const std::string& path, std::string_view databaseVersion,
                                        DocumentModes modes) {
  auto reader = exchange::ExchangeLineReader::open(path);
  if (!reader) return badFormat();
  auto header = exchange::readHeaderGroup(*reader);
  if (!header) return badFormat();
  if (header->startLine == 0 || header->startLine > kFormatLines || header->firstLine > kFormatLines) {
    return badFormat();
  }
  return previewHeader(*header, databaseVersion, modes);
}

}  // namespace travex::wizard
