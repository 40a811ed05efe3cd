#include "host/sql/pg/pg_gateway.hpp"

#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "host/sql/engine/connection_state.hpp"
#include "host/sql/engine/cursors.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/engine/values.hpp"
#include "host/sql/parse/parser.hpp"
#include "host/sql/pg/pg_catalog.hpp"
#include "host/sql/pg/pg_connection.hpp"
#include "host/sql/pg/pg_schema.hpp"
#include "host/sql/pg/pg_shape.hpp"
#include "host/sql/pg/pg_translator.hpp"

namespace travex::host::sql {
namespace {

// The server's type oids whose text forms differ from SQL Server's.
constexpr unsigned kBool = 16;
constexpr unsigned kBytea = 17;
constexpr unsigned kTimestamp = 1114;

// "2024-01-05 10:30:00.5" (the server drops trailing zeros) as
// "2024-01-05 10:30:00.500".
std::string dateTimeForm(const std::string& v) {
  std::string out = v.substr(0, 19);
  if (out.size() == 10) out += " 00:00:00";
  std::string frac = v.size() > 20 && v[19] == '.' ? v.substr(20, 3) : std::string();
  while (frac.size() < 3) frac += '0';
  return out + "." + frac;
}

// A decimal text with exactly scale decimals (the server keeps the scale of
// an expression's operands; SQL Server's result type decides it).
std::string withScale(const std::string& v, int scale) {
  if (v.find_first_of("eEN") != std::string::npos) return v;
  const std::size_t dot = v.find('.');
  const int have = dot == std::string::npos ? 0 : static_cast<int>(v.size() - dot - 1);
  if (have == scale) return v;
  if (have < scale)
    return v + (dot == std::string::npos ? "." : "") +
           std::string(static_cast<std::size_t>(scale - have), '0');
  // Round half away from zero at the last kept place, in the digits.
  std::string digits = v.substr(0, dot) + v.substr(dot + 1, static_cast<std::size_t>(scale));
  const bool up = v[dot + 1 + static_cast<std::size_t>(scale)] >= '5';
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  if (up) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<std::size_t>(i)];
  }
  std::string out = scale > 0 ? digits.substr(0, digits.size() - static_cast<std::size_t>(scale)) + "." +
                                    digits.substr(digits.size() - static_cast<std::size_t>(scale))
                              : digits;
  if (out.empty() || out[0] == '.') out.insert(out.begin(), '0');
  if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
  return out;
}

SqlValue delivered(const std::optional<std::string>& v, unsigned oid, const SqlType& type) {
  if (!v) return SqlValue();
  if (oid == kTimestamp) return dateTimeForm(*v);
  if (oid == kBool) return std::string(*v == "t" ? "1" : "0");
  if (oid == kBytea) {
    std::string hex = v->size() > 2 ? v->substr(2) : std::string();
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "0x" + hex;
  }
  if (type.kind == SqlType::Kind::Decimal && type.scale > 0) return withScale(*v, type.scale);
  if (type.kind == SqlType::Kind::Integer && v->find('.') != std::string::npos) return withScale(*v, 0);
  if (type.kind == SqlType::Kind::Guid) {
    std::string g = *v;
    for (char& c : g) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return g;
  }
  return *v;
}

// The rows of a SELECT as the server sends them, in SQL Server's text forms.
class StreamCursor : public SqlCursor {
 public:
  StreamCursor(std::shared_ptr<PgRowStream> stream, std::vector<std::string> names,
               std::vector<SqlType> types, std::function<Status(const Status&)> failure)
      : stream_(std::move(stream)),
        names_(std::move(names)),
        types_(std::move(types)),
        failure_(std::move(failure)) {
    names_.resize(stream_->columns().size());
  }
  const std::vector<std::string>& columnNames() const override { return names_; }
  bool next(SqlRow& row) override {
    if (!stream_->next(raw_)) {
      if (!stream_->status() && status_) status_ = failure_(stream_->status());
      return false;
    }
    row.clear();
    row.reserve(raw_.size());
    const std::vector<unsigned>& oids = stream_->types();
    for (std::size_t i = 0; i < raw_.size(); ++i) {
      row.push_back(
          delivered(raw_[i], i < oids.size() ? oids[i] : 0, i < types_.size() ? types_[i] : SqlType()));
    }
    return true;
  }
  const Status& status() const override { return status_; }

 private:
  std::shared_ptr<PgRowStream> stream_;
  std::vector<std::string> names_;
  std::vector<SqlType> types_;
  std::function<Status(const Status&)> failure_;
  std::vector<std::optional<std::string>> raw_;
  Status status_ = Status::ok();
};

}  // namespace

struct PgGateway::Impl {
  std::unique_ptr<PgConnection> conn;
  std::unique_ptr<PgSchema> schema;
  ConnectionState state;  // DATEFORMAT and the registered routines
  SqlGateway* self = nullptr;
  bool transaction = false;  // begun through the gateway or T-SQL
  unsigned savepoints = 0;
  // Rows this connection inserted into each table, and the count at which
  // the table's statistics are taken again (see grew()).
  struct Growth {
    long long rows = 0;
    long long next = 256;
  };
  std::unordered_map<std::string, Growth> growth;
  // The prepared statement of each statement text with its values as
  // parameters (pg_shape.hpp) that came at least twice (see step()): the
  // name, empty for a text the server would not prepare, and the entry's
  // place in the order of use. Bounded, as each costs the server some
  // memory: the one used longest ago goes first.
  struct Shape {
    std::string name;
    std::list<std::string>::iterator used;
  };
  std::unordered_map<std::string, Shape> shapes;
  std::list<std::string> used;               // texts of shapes, the latest first
  std::unordered_set<std::size_t> seenOnce;  // hashes of texts that came once
  unsigned long long named = 0;
  static constexpr std::size_t kMaxShapes = 500;
  static constexpr std::size_t kMaxSeenOnce = 20000;

  PgStep step(const std::string& sql);
  void unpreparable(const std::vector<PgStep>& steps);

  void grew(const std::string& table, long long rows);

  Status serverFailure(const Status& raw);
  Result<PgRows> run(const std::vector<std::string>& sql);
  Result<std::unique_ptr<SqlCursor>> statement(const Statement& s, std::string_view text);
  Result<std::unique_ptr<SqlCursor>> batch(std::string_view text);
  Result<SqlValue> evaluate(const Expr& e, std::string_view text);
  Result<std::unique_ptr<SqlCursor>> call(const Statement& s, std::string_view text);
  Result<std::unique_ptr<SqlCursor>> primaryKeys(const Statement& s, std::string_view text);
  // A procedure of the host inside a transaction runs in a savepoint, as a
  // statement does: native code failing half-way leaves the transaction
  // as it was before the call, and usable.
  template <typename Fn>
  auto guarded(Fn fn) {
    return [this, fn = std::move(fn)](ProcedureCall& call) -> decltype(fn(call)) {
      if (!conn->inTransaction()) return fn(call);
      if (Status st = conn->savepoint("tsql_routine"); !st) return serverFailure(st);
      auto result = fn(call);
      if (!result) {
        (void)conn->rollbackToSavepoint("tsql_routine");  // the routine's failure is the one to report
        (void)conn->releaseSavepoint("tsql_routine");
        return result;
      }
      if (Status st = conn->releaseSavepoint("tsql_routine"); !st) return serverFailure(st);
      return result;
    };
  }
  PgTranslator translator(std::string_view text) {
    return PgTranslator(
        *schema, state, *self, [this, text](const Expr& e) { return evaluate(e, text); }, text);
  }
};

// A table filled row by row inside one long transaction (an import) has no
// statistics the planner can use: autovacuum sees none of those rows until
// the commit, and the planner, taking the table for a small one, picks scans
// that read all of it for every row looked up, so the work grows with the
// square of the rows. Each time the rows this connection inserted into a
// table double (from 256 on), the table's statistics are taken anew
// (ANALYZE sees the transaction's own rows): a cost linear in the rows. An
// ANALYZE that fails (another session holds the table's statistics lock
// past the lock bound) is given up for that table; the statement it
// followed has succeeded either way.
void PgGateway::Impl::grew(const std::string& table, long long rows) {
  Growth& g = growth[table];
  g.rows += rows;
  if (g.rows < g.next) return;
  g.next = 2 * g.rows;
  const std::vector<std::string> sql = {"ANALYZE " + table};
  auto done = conn->inTransaction() ? conn->execInSavepoint(sql, "tsql_analyze") : conn->exec(sql[0]);
  if (!done) g.next = std::numeric_limits<long long>::max();
}

// A text is prepared the second time it comes: texts that differ in more
// than their values (an insert naming only the columns a row fills) come
// once each in the thousands, and would otherwise take every place from
// the statements that run for every row. Until then it runs as written.
PgStep PgGateway::Impl::step(const std::string& sql) {
  std::optional<PgShape> shape = pgShapeOf(sql);
  if (!shape) return {sql, {}, {}};
  auto it = shapes.find(shape->text);
  if (it == shapes.end()) {
    // (Two texts of one hash: the second is prepared the first time.)
    const std::size_t hash = std::hash<std::string>{}(shape->text);
    if (seenOnce.insert(hash).second) {
      if (seenOnce.size() > kMaxSeenOnce) {
        seenOnce.clear();
        seenOnce.insert(hash);
      }
      return {sql, {}, {}};
    }
    seenOnce.erase(hash);
    if (shapes.size() >= kMaxShapes) {
      auto oldest = shapes.find(used.back());
      if (!oldest->second.name.empty() && !conn->deallocate(oldest->second.name)) return {sql, {}, {}};
      shapes.erase(oldest);
      used.pop_back();
    }
    used.push_front(shape->text);
    it = shapes.emplace(shape->text, Shape{"tsql_" + std::to_string(++named), used.begin()}).first;
  } else {
    used.splice(used.begin(), used, it->second.used);
  }
  if (it->second.name.empty()) return {sql, {}, {}};
  return {std::move(shape->text), it->second.name, std::move(shape->params)};
}

void PgGateway::Impl::unpreparable(const std::vector<PgStep>& steps) {
  for (const PgStep& st : steps) {
    if (st.name.empty() || conn->isPrepared(st.name)) continue;
    if (auto it = shapes.find(st.sql); it != shapes.end()) it->second.name.clear();
  }
}

Result<SqlValue> PgGateway::Impl::evaluate(const Expr& e, std::string_view text) {
  switch (e.kind) {
    case ExprKind::Null:
      return SqlValue();
    case ExprKind::String:
    case ExprKind::Number:
      return SqlValue(e.text);
    default:
      break;
  }
  auto t = translator(text).value(e);
  if (!t) return t.status();
  auto rows = run(t->sql);
  if (!rows) return rows.status();
  if (rows->rows.empty() || rows->rows[0].empty()) return SqlValue();
  return delivered(rows->rows[0][0], rows->types.empty() ? 0 : rows->types[0],
                   t->types.empty() ? SqlType() : t->types[0]);
}

Result<std::unique_ptr<SqlCursor>> PgGateway::Impl::call(const Statement& s, std::string_view text) {
  const Name& n = s.procedure;
  std::string written;
  for (const std::string& part : n) written += (written.empty() ? "" : ".") + part;
  const bool owner = n.size() == 1 || (n.size() == 2 && (sameName(n[0], "dbo") || sameName(n[0], "sys")));
  auto it = state.procedures.find(routineKey(n.back()));
  if (!owner || it == state.procedures.end()) {
    if (owner && sameName(n.back(), "sp_pkeys")) return primaryKeys(s, text);
    return serverError(kUnknownProcedure, "Could not find stored procedure '" + written + "'.");
  }
  ProcedureCall c;
  c.sql = self;
  for (const ExprPtr& a : s.args) {
    Result<SqlValue> v = evaluate(*a, text);
    if (!v) return v.status();
    c.args.push_back(std::move(*v));
  }
  ProcedureFn procedure = it->second;  // copied: the procedure may register others while it runs
  Result<ProcedureResult> result = procedure(c);
  if (!result) return result.status();
  if (result->columns.empty()) return std::unique_ptr<SqlCursor>();
  std::deque<SqlRow> rows(std::make_move_iterator(result->rows.begin()),
                          std::make_move_iterator(result->rows.end()));
  for (SqlRow& r : rows) r.resize(result->columns.size());
  return std::unique_ptr<SqlCursor>(
      std::make_unique<RowsCursor>(std::move(result->columns), std::move(rows)));
}

// sp_pkeys from the server's own catalogue, unless the host registered one.
Result<std::unique_ptr<SqlCursor>> PgGateway::Impl::primaryKeys(const Statement& s, std::string_view text) {
  SqlValue table;
  if (!s.args.empty()) {
    Result<SqlValue> v = evaluate(*s.args[0], text);
    if (!v) return v.status();
    table = std::move(*v);
  }
  if (!table) {
    return serverError(
        201, "Procedure or function 'sp_pkeys' expects parameter '@table_name', which was not supplied.");
  }
  Result<ProcedureResult> result = pgPrimaryKeys(*conn, *table);
  if (!result) return result.status();
  std::deque<SqlRow> rows(std::make_move_iterator(result->rows.begin()),
                          std::make_move_iterator(result->rows.end()));
  return std::unique_ptr<SqlCursor>(
      std::make_unique<RowsCursor>(std::move(result->columns), std::move(rows)));
}

// The server's failure in SQL Server's words and numbers.
Status PgGateway::Impl::serverFailure(const Status& raw) {
  const PgError& e = conn->lastError();
  const std::string state = sqlStateOf(raw);
  const std::string object = "dbo." + e.table;
  if (state == "23P01" && e.message.rfind("could not create exclusion constraint", 0) != 0) {
    // The unique constraints of text columns (pg_translator.cpp).
    return serverError(kDuplicateKey, "Violation of UNIQUE KEY constraint '" + e.constraint +
                                          "'. Cannot insert duplicate key in object '" + object + "'.");
  }
  if (state == "23505" || state == "23P01") {
    if (e.message.rfind("could not create", 0) == 0) {
      return serverError(1505,
                         "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for "
                         "the object name '" +
                             object + "' and the index name '" + e.constraint + "'.");
    }
    auto kind = conn->exec("SELECT contype FROM pg_constraint WHERE conname = $1", {e.constraint});
    const bool primary = kind && !kind->rows.empty() && kind->rows[0][0] == std::string("p");
    // A unique index reads as a unique key too: the module looks for
    // this one text.
    return serverError(kDuplicateKey, std::string("Violation of ") +
                                          (primary ? "PRIMARY KEY" : "UNIQUE KEY") + " constraint '" +
                                          e.constraint + "'. Cannot insert duplicate key in object '" +
                                          object + "'.");
  }
  if (state == "23502") {
    return serverError(kNotNull, "Cannot insert the value NULL into column '" + e.column + "', table '" +
                                     object + "'; column does not allow nulls.");
  }
  if (state == "23514") {
    return serverError(kConstraintConflict,
                       "The statement conflicted with the CHECK constraint \"" + e.constraint + "\".");
  }
  if (state == "23503") {
    return serverError(kConstraintConflict,
                       "The statement conflicted with the FOREIGN KEY constraint \"" + e.constraint + "\".");
  }
  if (state == "22001") return serverError(kTruncation, "String or binary data would be truncated.");
  if (state == "22012") return serverError(kDivideByZero, "Divide by zero error encountered.");
  if (state == "22003")
    return serverError(kArithmeticOverflow, "Arithmetic overflow error converting expression.");
  if (state == "22P02") {
    // 'invalid input syntax for type integer: "abc"'
    const std::string& m = e.message;
    const std::size_t q = m.find('"');
    const std::string value = q == std::string::npos ? std::string() : m.substr(q + 1, m.rfind('"') - q - 1);
    if (m.find("type integer") != std::string::npos || m.find("type smallint") != std::string::npos ||
        m.find("type bigint") != std::string::npos) {
      return serverError(kConversionFailed, "Conversion failed when converting the varchar value '" + value +
                                                "' to data type int.");
    }
    if (m.find("timestamp") != std::string::npos || m.find("date") != std::string::npos) {
      return serverError(kDateConversion,
                         "Conversion failed when converting date and/or time from character string.");
    }
    return serverError(8114, "Error converting data type varchar to numeric.");
  }
  if (state == "22007" || state == "22008") {
    return serverError(kDateConversion,
                       "Conversion failed when converting date and/or time from character string.");
  }
  if (state == "42P07") {
    const std::size_t q = e.message.find('"');
    const std::string name =
        q == std::string::npos ? e.message : e.message.substr(q + 1, e.message.rfind('"') - q - 1);
    return serverError(kObjectExists, "There is already an object named '" + name + "' in the database.");
  }
  if (state == "55P03" || state == "40P01")
    return serverError(kLockTimeout, "Lock request time out period exceeded.");
  if (state == "25006") return serverError(kReadOnlyDatabase, "The database is read-only.");
  return serverError(kEngine, e.message.empty() ? raw.message() : e.message);
}

// The statements of one translation, as one unit: inside a transaction in
// a savepoint (so that a failure leaves the transaction as it was), else as
// one implicit transaction of the server.
Result<PgRows> PgGateway::Impl::run(const std::vector<std::string>& sql) {
  std::string text;
  for (const std::string& s : sql) text += (text.empty() ? "" : "; ") + s;
  if (text.empty()) return PgRows();
  if (!conn->inTransaction()) {
    auto rows = conn->exec(text);
    if (!rows) return serverFailure(rows.status());
    return rows;
  }
  // One round trip: the savepoint, the statements (prepared once per text)
  // and the release. A text the server will not prepare (a parameter
  // whose type nothing decides) runs as written from then on.
  std::vector<PgStep> steps;
  steps.reserve(sql.size());
  for (const std::string& q : sql) steps.push_back(step(q));
  bool prepareFailed = false;
  auto rows = conn->execInSavepoint(steps, "tsql_statement", &prepareFailed);
  if (!rows && prepareFailed) {
    unpreparable(steps);
    rows = conn->execInSavepoint(sql, "tsql_statement");
  }
  if (!rows) return serverFailure(rows.status());
  return rows;
}

Result<std::unique_ptr<SqlCursor>> PgGateway::Impl::statement(const Statement& s, std::string_view text) {
  switch (s.kind) {
    case StatementKind::Block: {
      std::unique_ptr<SqlCursor> last;
      for (const StatementPtr& b : s.body) {
        auto r = statement(*b, text);
        if (!r) return r.status();
        if (*r) last = std::move(*r);
      }
      return last;
    }
    case StatementKind::If: {
      auto t = translator(text).condition(*s.condition);
      if (!t) return t.status();
      auto rows = run(t->sql);
      if (!rows) return rows.status();
      const bool yes = !rows->rows.empty() && rows->rows[0][0] == std::string("1");
      if (yes) return statement(*s.thenBranch, text);
      if (s.elseBranch) return statement(*s.elseBranch, text);
      return std::unique_ptr<SqlCursor>();
    }
    case StatementKind::SetOption: {
      const std::string value = nameKey(s.value);
      if (s.option == "DATEFORMAT") {
        auto format = parseDateFormat(s.value);
        if (!format) return serverError(2741, "SET DATEFORMAT date order '" + s.value + "' is invalid.");
        state.dateFormat = *format;
        return std::unique_ptr<SqlCursor>();
      }
      if (s.option == "NOCOUNT" && (value == "ON" || value == "OFF")) return std::unique_ptr<SqlCursor>();
      static const char* const kOnOnly[] = {"ANSI_NULLS",    "QUOTED_IDENTIFIER",       "ANSI_PADDING",
                                            "ANSI_WARNINGS", "CONCAT_NULL_YIELDS_NULL", "ARITHABORT",
                                            "XACT_ABORT",    "ANSI_NULL_DFLT_ON"};
      for (const char* option : kOnOnly) {
        if (s.option == option && value == "ON") return std::unique_ptr<SqlCursor>();
      }
      return serverError(kUnsupported, "Unsupported construct: SET " + s.option + " " + s.value +
                                           " (position " + std::to_string(s.pos + 1) + ").");
    }
    case StatementKind::Call:
      return call(s, text);
    case StatementKind::Begin: {
      if (!conn->inTransaction()) {
        if (Status st = conn->begin(); !st) return serverFailure(st);
      }
      return std::unique_ptr<SqlCursor>();
    }
    case StatementKind::Commit:
    case StatementKind::Rollback: {
      if (!conn->inTransaction()) {
        return serverError(kTransaction, std::string("The ") +
                                             (s.kind == StatementKind::Commit ? "COMMIT" : "ROLLBACK") +
                                             " TRANSACTION request has no corresponding BEGIN TRANSACTION.");
      }
      Status st = s.kind == StatementKind::Commit ? conn->commit() : conn->rollback();
      schema->invalidate();
      if (!st) return serverFailure(st);
      return std::unique_ptr<SqlCursor>();
    }
    default:
      break;
  }
  auto t = translator(text).statement(s);
  if (!t) return t.status();
  if (s.kind == StatementKind::Select && t->returnsRows && t->sql.size() == 1 && !t->changesSchema &&
      t->rowCalls.empty()) {
    // A query's rows as they come, however many. (A query with host
    // functions per row is read whole first: those functions run their own
    // statements on this connection.)
    const PgStep query = conn->inTransaction() ? step(t->sql[0]) : PgStep{t->sql[0], {}, {}};
    bool prepareFailed = false;
    auto stream = conn->stream(query, "tsql_statement", &prepareFailed);
    if (!stream && prepareFailed) {
      unpreparable({query});
      stream = conn->stream({t->sql[0], {}, {}}, "tsql_statement");
    }
    if (!stream) return serverFailure(stream.status());
    return std::unique_ptr<SqlCursor>(std::make_unique<StreamCursor>(
        std::move(*stream), t->columns, t->types, [this](const Status& raw) { return serverFailure(raw); }));
  }
  auto rows = run(t->sql);
  if (t->changesSchema) {
    schema->invalidate();
    growth.clear();  // a table made anew starts without statistics
    // A statement prepared on the old shape of a table would fail on the
    // new one ("cached plan must not change result type").
    if (Status st = conn->deallocateAll(); !st && rows) return serverFailure(st);
  }
  if (!rows) return rows.status();
  if (!t->grows.empty()) grew(t->grows, rows->affected);
  if (!t->returnsRows) return std::unique_ptr<SqlCursor>();
  std::deque<SqlRow> out;
  for (auto& r : rows->rows) {
    SqlRow row;
    row.reserve(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      const SqlType type = i < t->types.size() ? t->types[i] : SqlType();
      row.push_back(delivered(r[i], i < rows->types.size() ? rows->types[i] : 0, type));
    }
    if (!t->rowCalls.empty()) {
      for (const PgRowCall& rc : t->rowCalls) {
        ProcedureCall c;
        c.sql = self;
        for (const std::size_t a : rc.args) c.args.push_back(a < row.size() ? row[a] : SqlValue());
        Result<SqlValue> v = rc.fn(c);
        if (!v) return v.status();
        row[rc.column] = std::move(*v);
      }
      row.resize(t->shown);
    }
    out.push_back(std::move(row));
  }
  std::vector<std::string> names = t->columns;
  names.resize(t->rowCalls.empty() ? rows->columns.size() : t->shown);
  return std::unique_ptr<SqlCursor>(std::make_unique<RowsCursor>(std::move(names), std::move(out)));
}

Result<std::unique_ptr<SqlCursor>> PgGateway::Impl::batch(std::string_view text) {
  // libpq ends a statement text at a NUL, and the server stores no NUL in
  // a text: refused whole rather than cut.
  if (text.find('\0') != std::string_view::npos) {
    return serverError(kSyntaxError, "The statement holds a NUL character, which the server cannot take.");
  }
  auto parsed = parseBatch(text);
  if (!parsed) return parsed.status();
  std::unique_ptr<SqlCursor> last;
  for (const StatementPtr& s : *parsed) {
    auto r = statement(*s, text);
    if (!r) return r.status();
    if (*r) last = std::move(*r);
  }
  if (!last) last = std::make_unique<RowsCursor>();
  return last;
}

PgGateway::PgGateway() : impl_(std::make_unique<Impl>()) {}
PgGateway::~PgGateway() = default;

Result<std::unique_ptr<PgGateway>> PgGateway::open(const std::string& uri, int lockTimeoutMs) {
  auto conn = PgConnection::connect(uri);
  if (!conn) return serverError(kEngine, "Cannot open the database: " + serverMessageOf(conn.status()));
  if (lockTimeoutMs > 0) {
    if (auto set = (*conn)->exec("SET lock_timeout = " + std::to_string(lockTimeoutMs)); !set)
      return set.status();
  }
  std::unique_ptr<PgGateway> g(new PgGateway());
  g->impl_->conn = std::move(*conn);
  g->impl_->schema = std::make_unique<PgSchema>(*g->impl_->conn);
  g->impl_->self = g.get();
  // Case-insensitive, accent-sensitive: ICU's secondary strength. Made
  // once per database; two connections making it at once race harmlessly
  // (the loser finds it made).
  auto has = g->impl_->conn->exec(
      "SELECT 1 FROM pg_collation c JOIN pg_namespace n ON n.oid = c.collnamespace "
      "WHERE n.nspname = 'public' AND c.collname = 'polish_ci_as'");
  if (!has) return has.status();
  if (has->rows.empty()) {
    auto made = g->impl_->conn->exec(
        "CREATE COLLATION IF NOT EXISTS public.polish_ci_as "
        "(provider = icu, locale = 'pl-PL-u-ks-level2', deterministic = false)");
    if (!made && sqlStateOf(made.status()) != "23505") {
      return serverError(kEngine,
                         "the server cannot make the collation of the host's texts (Polish_CI_AS: an ICU "
                         "collation, which needs a server built with ICU and a UTF8 database): " +
                             serverMessageOf(made.status()));
    }
  }
  if (Status st = ensurePgColumnCatalog(*g->impl_->conn); !st) return st;
  return g;
}

Result<std::unique_ptr<SqlCursor>> PgGateway::query(std::string_view tsql) { return impl_->batch(tsql); }

Status PgGateway::execute(std::string_view tsql) {
  auto r = impl_->batch(tsql);
  return r ? Status::ok() : r.status();
}

Status PgGateway::begin(TransactionKind kind) {
  if (impl_->conn->inTransaction()) {
    return serverError(kTransaction, "A transaction is already open on this connection.");
  }
  PgConnection& conn = *impl_->conn;
  if (kind == TransactionKind::Snapshot) {
    // One snapshot for the whole transaction, taken by its first read.
    auto begun = conn.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    return begun ? Status::ok() : impl_->serverFailure(begun.status());
  }
  if (Status st = conn.begin(); !st) return impl_->serverFailure(st);
  if (kind == TransactionKind::Write) {
    // Waited for within the connection's lock_timeout; held to the end of
    // the transaction, released by its commit or rollback.
    auto locked = conn.exec("SELECT pg_advisory_xact_lock($1::bigint)", {std::to_string(kPgWriteLockKey)});
    if (!locked) {
      Status failed = impl_->serverFailure(locked.status());
      (void)conn.rollback();  // nothing was done; the wait's failure is the one to report
      return failed;
    }
  }
  return Status::ok();
}

Status PgGateway::commit() {
  Status st = impl_->conn->commit();
  impl_->schema->invalidate();
  return st ? st : impl_->serverFailure(st);
}

Status PgGateway::rollback() {
  Status st = impl_->conn->rollback();
  impl_->schema->invalidate();
  return st ? st : impl_->serverFailure(st);
}

bool PgGateway::inTransaction() const { return impl_->conn->inTransaction(); }

Status PgGateway::executeNative(std::string_view sql) {
  auto r = impl_->conn->exec(sql);
  impl_->schema->invalidate();
  if (!r) return r.status();
  // Native SQL may have made the host schema or changed the schema in use:
  // that schema gets its catalogue view as well.
  return ensurePgColumnCatalog(*impl_->conn);
}

PgConnection& PgGateway::connection() { return *impl_->conn; }

void PgGateway::registerProcedure(std::string_view name, ProcedureFn fn) {
  impl_->state.procedures[routineKey(name)] = impl_->guarded(std::move(fn));
}
// Functions read (they may run once per row): no savepoint of their own.
void PgGateway::registerScalarFunction(std::string_view name, ScalarFn fn) {
  impl_->state.scalarFunctions[routineKey(name)] = std::move(fn);
}
void PgGateway::registerTableFunction(std::string_view name, TableFn fn) {
  impl_->state.tableFunctions[routineKey(name)] = std::move(fn);
}

}  // namespace travex::host::sql
