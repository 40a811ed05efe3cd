// POBIERZFORMATNUMERACJI of the stand-in host.
#include <string>

#include "host/runtime/host_services.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"

namespace travex::host {
namespace {

constexpr std::size_t kFormatLength = 49;

// NULL, empty and non-numeric text count as 0. Decimals are cut off: "1.00" gives 1, "0.9" gives
// 0.
int flagValue(const SqlValue& v) {
  if (!v || v->empty()) return 0;
  try {
    return static_cast<int>(std::stod(*v));
  } catch (...) {
    return 0;
  }
}

}  // namespace

// Returns 1 with out filled, or 0 with out untouched. The statement accepts rows of the given
// warehouse and of warehouse 0. Descending order puts a positive id first, so for warehouse 7 the
// row of 0 is used only when 7 has none.
int HostServices::numberingFormat(int kind, double typeId, double warehouseId, NumberingFormat& out) {
  // Ids reach the text only through idText, so the statement stays ours.
  const std::string sql =
      "SELECT FORMAT_NUMERACJI, OKRES_NUMERACJI, AUTOMATYCZNA, WSPOLNA FROM NUMERACJA_DOKUMENTOW"
      " WHERE RODZAJ=" +
      std::to_string(kind) + " AND ID_TYPU=" + idText(typeId) + " AND ID_MAGAZYNU IN (" +
      idText(warehouseId) + ", 0) ORDER BY ID_MAGAZYNU DESC";
  auto cursor = gateway().query(sql);
  if (!cursor) {
    lastServiceError_ = cursor.status().message();
    return 0;
  }
  SqlRow row;
  if (!(*cursor)->next(row) || row.size() < 4) {
    // A missing row alone is no error: the stored message changes only when the cursor reports a
    // failure.
    if (!(*cursor)->status().isOk()) lastServiceError_ = (*cursor)->status().message();
    return 0;
  }
  out.format = row[0] ? text::left(*row[0], kFormatLength) : std::string();
  out.flag1 = flagValue(row[1]);
  out.flag2 = flagValue(row[2]);
  out.flag3 = flagValue(row[3]);
  return 1;
}

}  // namespace travex::host
