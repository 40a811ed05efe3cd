// Numbering of document types per warehouse: what the host's numbering
// service (POBIERZFORMATNUMERACJI) answers when imported documents and
// orders are approved.
#include "host/db/schema.hpp"

#include "host/db/base_data.hpp"
#include "host/db/row_writer.hpp"

namespace travex::host::db {

SchemaArea numberingSchema() {
  SchemaArea area;
  area.tables = {
      // RODZAJ: 1 warehouse documents, 2 orders. ID_MAGAZYNU 0 is the
      // numbering shared by every warehouse without a row of its own.
      // OKRES_NUMERACJI: 0 continuous, 1 monthly, 2 yearly;
      // AUTOMATYCZNA: 1 the host assigns the next number;
      // WSPOLNA: 1 one counter for all warehouses of the company.
      {"NUMERACJA_DOKUMENTOW",
       {"RODZAJ tinyint", "ID_TYPU numeric(18,0)", "ID_MAGAZYNU numeric(18,0)",
        "FORMAT_NUMERACJI varchar(49)", "OKRES_NUMERACJI int DEFAULT 0", "AUTOMATYCZNA int DEFAULT 1",
        "WSPOLNA int DEFAULT 0"},
       {"RODZAJ", "ID_TYPU", "ID_MAGAZYNU"}},
  };
  return area;
}

Status insertNumberingRows(RowTarget db, int companyId, int warehouseId) {
  struct Numbering {
    int kind;
    const char* signature;
    const char* format;
    int period;
  };
  static const Numbering kRows[] = {
      {1, "MP", "MP/{NR}/{MM}/{RRRR}", 1},
      {2, "ZO", "ZO/{NR}/{RRRR}", 2},
      {2, "ZD", "ZD/{NR}/{RRRR}", 2},
  };
  for (const Numbering& n : kRows) {
    // The type ids of the company come from its document types.
    const std::string sql =
        "INSERT INTO NUMERACJA_DOKUMENTOW (RODZAJ, ID_TYPU, ID_MAGAZYNU, FORMAT_NUMERACJI, OKRES_NUMERACJI,"
        " AUTOMATYCZNA, WSPOLNA) SELECT " +
        std::to_string(n.kind) + ", ID_TYPU, " + std::to_string(warehouseId) + ", '" + n.format + "', " +
        std::to_string(n.period) +
        ", 1, 0 FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY = " + std::to_string(companyId) +
        " AND SYGNATURA = '" + n.signature + "'";
    if (Status s = execOn(db, sql); !s) return s;
  }
  return Status::ok();
}

}  // namespace travex::host::db
