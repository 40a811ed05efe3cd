#include "host/db/field_functions.hpp"

#include <string>

#include "host/db/procedure_support.hpp"
#include "host/db/xml_values.hpp"
#include "host/sql/pg/pg_gateway.hpp"

namespace travex::host::db {
namespace {

bool wholeNumber(const std::string& s) {
  const std::size_t from = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  return s.size() > from && s.find_first_not_of("0123456789", from) == std::string::npos;
}

// The name as the lookup compares it: trailing blanks cut, ASCII letters
// in upper case (the field names are column names).
std::string comparable(const std::string& name) {
  std::string out = name.substr(0, name.find_last_not_of(' ') + 1);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Arguments are bound as values; nothing of them is pasted into SQL. The
// names are compared here, not by the engine: the server's text columns
// compare every letter case-blind, SQLite's lookup only ASCII ones.
Result<SqlValue> podajPoleArtykulu(ProcedureCall& call) {
  if (call.args.size() != 3) {
    return Status::error("The function 'AP_Func_PodajPoleArtykulu' requires 3 argument(s).");
  }
  if (!call.args[0] || !call.args[1] || !call.args[2]) return SqlValue{};
  const std::string& kind = *call.args[2];
  if (kind != "1" && kind != "2") return SqlValue{};
  // A company that is no number matches no row (the server would refuse
  // to compare it with the numeric column).
  if (!wholeNumber(*call.args[0])) return SqlValue{};
  CallDb conn(call);
  xmldata::Query q(conn.db(),
                   "SELECT nazwa, NAZWA_TRANSFER FROM ARTYKUL_POLA_IE WHERE id_firmy = ?1 ORDER BY nazwa");
  q.bind(1, call.args[0]);
  const std::string wanted = comparable(*call.args[1]);
  SqlValue result;
  while (q.next()) {
    if (q.isNull(0) || comparable(q.text(0)) != wanted) continue;
    const int column = kind == "2" ? 1 : 0;
    if (!q.isNull(column)) result = q.text(column);
    break;
  }
  if (!q.status()) return Status::error("AP_Func_PodajPoleArtykulu: " + q.status().message());
  return result;
}

template <class Gateway>
void registerFields(Gateway& gateway) {
  gateway.registerScalarFunction("AP_Func_PodajPoleArtykulu", podajPoleArtykulu);
}

}  // namespace

void registerFieldFunctions(SqliteGateway& gateway) { registerFields(gateway); }
void registerFieldFunctions(sql::PgGateway& gateway) { registerFields(gateway); }

}  // namespace travex::host::db
