/*
 * Works out what the document wizard needs before its window appears: the modes and first page
 * from the host's arguments, a dated export file name, the price flag and a possible refusal. Most
 * of this is plain computation on the arguments; openingRefusal also queries the database and asks
 * the host for a right. The modes from modesFor choose the stem in proposedExportFile, so they
 * have to be settled before the name.
 */
#include "module/wizard/document_wizard_opening.hpp"

#include <chrono>
#include <ctime>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/kernel/sql_text.hpp"
#include "module/wizard/document_wizard.hpp"
#include "module/wizard/document_wizard_texts.hpp"
#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {
namespace {

constexpr std::size_t kMaxFileName = 260;
constexpr std::string_view kSuffix = ".txt";

bool exportsMarked(std::uint8_t action) { return action > 2; }

// Text that std::stod cannot read, empty text included, makes it throw and counts as 0, so callers
// can compare a query result without checking it first.
double numberOf(const std::string& value) {
  try {
    return std::stod(text::trim(value));
  } catch (...) {
    return 0;
  }
}

}  // namespace

CalendarDay today() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0: tm_year 115 and tm_mon 2 become March 2015.
  return CalendarDay{.year = local.tm_year + 1900, .month = local.tm_mon + 1, .day = local.tm_mday};
}

DocumentModes modesFor(std::int32_t kind, std::uint8_t action) {
  const std::uint8_t mode = action == 0 || action == 1 ? 2 : 1;
  if (kind == kKindDocuments) return DocumentModes{.documentMode = mode, .orderMode = 0};
  if (kind == kKindOrders) return DocumentModes{.documentMode = 0, .orderMode = mode};
  return DocumentModes{};
}

int firstPageFor(std::uint8_t action) {
  switch (action) {
    case 0:
      return kDocPagePositionsExport;
    case 1:
      return kDocPagePositionsImport;
    case 2:
      return kDocPageDocumentsImport;
    default:
      return kDocPageDocumentsExport;
  }
}

std::string proposedExportFile(const std::string& folder, DocumentModes modes, CalendarDay day) {
  // The document stem is the starting value, so modes 0 and 0 also end up with it; the order stems
  // need documentMode 0.
  std::string_view stem = doctexts::kStemDocuments;
  if (modes.documentMode == 2) stem = doctexts::kStemDocumentPositions;
  if (modes.documentMode == 0 && modes.orderMode == 1) stem = doctexts::kStemOrders;
  if (modes.documentMode == 0 && modes.orderMode == 2) stem = doctexts::kStemOrderPositions;
  std::string name = std::string(stem) + std::to_string(day.day) + "_" + std::to_string(day.month) + "_" +
                     std::to_string(day.year) + std::string(kSuffix);
  // A slash is added only where the folder does not end in one, so "/out" and "/out/" lead to the
  // same path; an empty folder leaves the bare name.
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::uint8_t priceUpdateFlag(std::string_view configValue) {
  if (configValue == doctexts::kPriceUpdateBoth) return 2;
  if (configValue == doctexts::kPriceUpdatePurchase) return 1;
  return 0;
}

std::string_view openingRefusal(std::int32_t kind, std::uint8_t action) {
  const SqlId user = SqlId::ofHost(session().GLO_ID_UZYTKOWNIKA);
  if (kind == kKindDocuments && exportsMarked(action)) {
    // Fetches the id of a marked document other than MW, not a count, so a number above 0 means
    // that one was found.
    const std::string other = sql::funcSql(
        "SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE RODZAJ_DOKUMENTU<>'MW' AND "
        "ID_DOK_MAGAZYNOWEGO IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=" +
        user + ")");
    if (numberOf(other) > 0) return doctexts::kOnlyMwDocuments;
    if (numberOf(sql::funcSql("SELECT COUNT(ID) FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=" + user)) == 0) {
      return doctexts::kNothingMarked;
    }
  }
  // Marked orders are kept under UZYCIE 202, marked documents under 1; both queries are limited to
  // the current user's rows.
  if (kind == kKindOrders && exportsMarked(action) &&
      numberOf(sql::funcSql("SELECT COUNT(ID) FROM ZAZNACZONE WHERE UZYCIE=202 AND ID_SESJI=" + user)) == 0) {
    return doctexts::kNothingMarked;
  }
  if (hostRuntime().right(texts::kRightModule) != 1) return texts::kNoModuleRight;
  return {};
}

std::string withTextSuffix(const std::string& name) {
  // The sum keeps the result within the limit: a name of 256 characters grows to 260, one of 257
  // is returned unchanged.
  if (name.find(kSuffix) != std::string::npos || text::length(name) + kSuffix.size() > kMaxFileName) {
    return name;
  }
  return name + std::string(kSuffix);
}

}  // namespace travex::wizard
