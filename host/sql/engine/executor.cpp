/*
 * Runs SQL Server style text on SQLite and gives back one cursor over its rows. run takes finished
 * text and runBound takes text with markers and their values; both look for a reusable translation
 * first and otherwise parse the batch and walk its statements through block and statement.
 * Translated SQL ends in runTranslation, or in runSchemaChange when it alters tables. A
 * translation made under another schema generation is not reused. Between the inner methods a null
 * cursor means success without rows, and it becomes an empty cursor before it reaches the caller.
 */
#include "host/sql/engine/executor.hpp"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <unordered_map>
#include <utility>

#include "host/sql/engine/column_catalog.hpp"
#include "host/sql/engine/server_errors.hpp"
#include "host/sql/parse/parser.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "module/frame/text.hpp"

namespace travex::host::sql {
namespace {

// next returns false both at the end and on a failure, so the status is taken after the loop and
// the caller must check it before using the rows. The source cursor is destroyed on return, which
// lets its statement go.
std::unique_ptr<SqlCursor> drain(std::unique_ptr<SqlCursor> cursor, Status& status) {
  std::deque<SqlRow> rows;
  SqlRow row;
  while (cursor->next(row)) rows.push_back(std::move(row));
  status = cursor->status();
  return std::make_unique<RowsCursor>(cursor->columnNames(), std::move(rows));
}

// TRAVEX_SQL_TRACE=1 shows every translation on stderr.
void trace(const Translation& t, const std::vector<Param>& params) {
  // The variable is read once per process, at the first call; later changes to the environment
  // have no effect.
  static const bool on = [] {
    const char* v = std::getenv("TRAVEX_SQL_TRACE");
    return v && std::string(v) == "1";
  }();
  if (!on) return;
  for (const std::string& sql : t.sql) std::fprintf(stderr, "sqlite: %s\n", sql.c_str());
  for (std::size_t i = 0; i < params.size(); ++i) {
    std::fprintf(stderr, "  ?%zu = '%s'\n", i + 1, params[i].text.c_str());
  }
}

// Hex digits as bytes; an odd count has a leading zero digit.
std::string hexBytes(std::string_view hex) {
  // Setting bit 0x20 turns 'A' to 'F' into lower case, so both cases work. The input must hold hex
  // digits only, without a prefix: "ABC" gives the two bytes 0A and BC.
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  std::size_t i = 0;
  if (hex.size() % 2) out.push_back(static_cast<char>(digit(hex[i++])));
  for (; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return out;
}

}  // namespace

Translator Executor::translator(std::string_view text) {
  // The translator calls back into evaluate when it needs the value of an expression, and evaluate
  // builds a translator of its own. The callback holds only a view of text, so text must outlive
  // the translator.
  return Translator(
      db_, schema_, state_, [this, text](const Expr& e) { return evaluate(e, text); }, text);
}

Result<std::unique_ptr<SqlCursor>> Executor::run(std::string_view text, bool wantRows) {
  std::shared_ptr<CachedBatch> batch = cache_.find(text);
  auto rowsOrEmpty = [](CursorResult r) -> CursorResult {
    if (r && !*r) return std::unique_ptr<SqlCursor>(std::make_unique<RowsCursor>());
    return r;
  };
  if (!batch) {
    // Statements that differ from an earlier one only in their values reuse
    // its translation.
    std::vector<Token> tokens;
    std::vector<std::size_t> literals;
    std::vector<Param> params;
    std::shared_ptr<ShapeEntry> shape = shapeOf(text, tokens, literals, &params);
    // This path puts nothing in the batch cache, so the next run of the same text comes here again
    // and is matched by its shape.
    if (shape && shape->usable) {
      trace(shape->translation, params);
      return rowsOrEmpty(runTranslation(shape->translation, params, wantRows));
    }
    // Not reusable by shape: the text is cached as before.
    auto parsed = parseBatch(text);
    if (!parsed) return parsed.status();
    batch = std::make_shared<CachedBatch>();
    batch->text = std::string(text);
    batch->statements = std::move(*parsed);
    cache_.put(batch);
  }
  // This copy keeps the batch alive while its statements run (a procedure
  // may run other texts that evict it from the cache); the functions below
  // take it by reference.
  return block(batch->statements, batch, wantRows);
}

// A null result means only that the text cannot be handled by shape. Failures to tokenize, parse
// or translate are not reported here, because the ordinary path meets them again and returns them.
std::shared_ptr<ShapeEntry> Executor::shapeOf(std::string_view text, std::vector<Token>& tokens,
                                              std::vector<std::size_t>& literals,
                                              std::vector<Param>* params) {
  auto tokenized = tokenize(text);
  if (!tokenized) return nullptr;
  tokens = std::move(*tokenized);
  std::string key;
  // The date format is part of the key, since the same literal can mean another date under another
  // format.
  if (!shapeKey(tokens, static_cast<int>(state_.dateFormat), key, literals)) return nullptr;
  std::shared_ptr<ShapeEntry> shape = shapes_.find(key);
  // An unusable entry is returned before its generation is looked at, so a shape found unfit is
  // not parsed again here while its entry stays cached.
  if (shape && !shape->usable) return shape;
  if (shape && shape->generation == schema_.generation()) {
    std::vector<std::string_view> texts;
    texts.reserve(literals.size());
    for (std::size_t k : literals) texts.emplace_back(tokens[k].text);
    std::vector<Param> bound;
    // Literals that the stored translation cannot take fall through to a new translation, which is
    // then stored under the same key.
    if (bindShape(*shape, texts, bound)) {
      if (params) *params = std::move(bound);
      return shape;
    }
  }
  auto parsed = parseBatch(text);
  if (!parsed || parsed->size() != 1) return nullptr;
  const Statement& s = *(*parsed)[0];
  if (s.kind != StatementKind::Select && s.kind != StatementKind::Insert && s.kind != StatementKind::Update &&
      s.kind != StatementKind::Delete) {
    return nullptr;
  }
  Result<Translation> r = translator(text).statement(s);
  if (!r) return nullptr;
  if (params) *params = r->params;
  shape = makeShape(std::move(key), tokens, literals, s, *r, schema_.generation());
  shapes_.put(shape);
  return shape;
}

Result<std::unique_ptr<SqlCursor>> Executor::runBound(std::string_view text, const SqlParams& values,
                                                      bool wantRows) {
  // The key joins the classes of the values, the date format and the text, parted by control
  // characters. The same text run with a number and later with a string can thus have two entries.
  std::string key;
  for (const SqlParam& v : values) {
    valueClass(v, key);
    key.push_back('\x1f');
  }
  key += std::to_string(static_cast<int>(state_.dateFormat));
  key.push_back('\x1e');
  key.append(text);
  std::shared_ptr<BoundEntry> entry = bound_.find(key);
  if (entry && entry->generation != schema_.generation()) entry = nullptr;

  std::vector<std::string_view> texts;
  std::vector<char> nullAt;
  // entry->value gives, for each literal of the shape, the index of the bound value that fills it,
  // or -1 for a constant of the text. If both literals of "a = ? AND b = 5" belong to the shape,
  // it is {0, -1} with "5" among the constants, and texts comes out in the order bindShape gets
  // it.
  auto literalsOf = [&] {
    texts.assign(entry->value.size(), std::string_view());
    nullAt.assign(entry->value.size(), 0);
    for (std::size_t k = 0; k < texts.size(); ++k) {
      if (entry->value[k] < 0) {
        texts[k] = entry->constants[k];
        continue;
      }
      const SqlParam& v = values[static_cast<std::size_t>(entry->value[k])];
      nullAt[k] = v.isNull() ? 1 : 0;
      texts[k] = valueToken(v);
    }
  };
  // What the shape depends on of the measured literals (a text's length, a
  // number's form), which picks the shape.
  auto signature = [&] {
    std::string out;
    for (std::size_t k : entry->measured) {
      const SqlParam& v = values[static_cast<std::size_t>(entry->value[k])];
      if (nullAt[k]) {
        out += "Z";
      } else if (v.kind == SqlParam::Kind::Number) {
        numberForm(v, out);
      } else {
        out += std::to_string(text::length(texts[k]));
      }
      out.push_back(',');
    }
    return out;
  };
  // The shape of the text with the values in, NULLs of a column kind
  // standing in as values of their kind.
  auto shapeForValues = [&](std::vector<Token>& tokens, std::vector<std::size_t>& literals,
                            std::vector<std::size_t>& at) -> std::shared_ptr<ShapeEntry> {
    // at receives the offset of each value in the rendered text; the first run uses it to link
    // values with tokens.
    std::optional<std::string> rendered = renderSql(text, standIns(values), &at);
    if (!rendered) return nullptr;
    std::shared_ptr<ShapeEntry> shape = shapeOf(*rendered, tokens, literals);
    return shape && shape->usable ? shape : nullptr;
  };

  if (!entry) {
    // The first run of this text with values of these kinds: where each of
    // its values goes in the shape.
    entry = std::make_shared<BoundEntry>();
    entry->key = std::move(key);
    entry->generation = schema_.generation();
    std::vector<Token> tokens;
    std::vector<std::size_t> literals;
    std::vector<std::size_t> at;
    if (std::shared_ptr<ShapeEntry> shape = shapeForValues(tokens, literals, at)) {
      // The value whose literal starts at the token (a negative number's
      // sign is a token of its own).
      std::unordered_map<std::size_t, int> byOffset;
      // A value -5 written at offset 20 has its sign token at 20 and the literal 5 at 21, so 21 is
      // what the map must hold. A value of kind Null is left out, as it has no literal to link.
      for (std::size_t i = 0; i < at.size(); ++i) {
        const SqlParam& v = values[i];
        if (v.kind == SqlParam::Kind::Null) continue;
        const bool negative = v.kind == SqlParam::Kind::Number && !v.null && v.value.starts_with('-');
        byOffset[at[i] + (negative ? 1 : 0)] = static_cast<int>(i);
      }
      bool fits = shape->lengths.size() == literals.size();
      for (std::size_t k : literals) {
        const Token& t = tokens[k];
        auto it = byOffset.find(t.pos);
        // A token that starts where a value was written but reads differently cannot have later
        // values put in its place, so the entry stays without a shape.
        if (it != byOffset.end() && valueToken(values[static_cast<std::size_t>(it->second)]) != t.text)
          fits = false;
        entry->value.push_back(it == byOffset.end() ? -1 : it->second);
        entry->constants.push_back(it == byOffset.end() ? t.text : std::string());
      }
      if (fits) {
        entry->shaped = true;
        for (std::size_t k = 0; k < literals.size(); ++k) {
          if (entry->value[k] < 0) continue;
          const bool number =
              values[static_cast<std::size_t>(entry->value[k])].kind == SqlParam::Kind::Number;
          // Measured are the literals whose length the shape records and the numbers it does not
          // accept in every form. The other values may vary freely under one signature.
          if (shape->lengths[k] >= 0 || (number && !shape->anyNumber[k])) entry->measured.push_back(k);
        }
        literalsOf();
        entry->shapes[signature()] = std::move(shape);
      }
    }
    // The entry is stored even when no shape fits, so that later runs with this key go straight to
    // rendering the text.
    bound_.put(entry);
  }

  if (entry->shaped) {
    literalsOf();
    const std::string sig = signature();
    auto it = entry->shapes.find(sig);
    std::shared_ptr<ShapeEntry> shape = it == entry->shapes.end() ? nullptr : it->second;
    if (!shape || shape->generation != schema_.generation()) {
      // Values of another length or form than before.
      std::vector<Token> tokens;
      std::vector<std::size_t> literals;
      std::vector<std::size_t> at;
      shape = shapeForValues(tokens, literals, at);
      if (shape && shape->lengths.size() == entry->value.size()) {
        // A statement compared with texts of many lengths keeps the latest few.
        constexpr std::size_t kShapesKept = 64;
        // With 64 signatures held, the next new one empties the map and starts it again with a
        // single shape.
        if (entry->shapes.size() >= kShapesKept) entry->shapes.clear();
        entry->shapes[sig] = shape;
      } else {
        shape = nullptr;
      }
    }
    std::vector<Param> params;
    if (shape && bindShape(*shape, texts, params, &nullAt)) {
      trace(shape->translation, params);
      CursorResult r = runTranslation(shape->translation, params, wantRows);
      if (r && !*r) return std::unique_ptr<SqlCursor>(std::make_unique<RowsCursor>());
      return r;
    }
  }
  // Not a statement with a shape (a call, a batch), or values its shape
  // does not take (NULL where the value is compared): the text with the
  // literals in runs as any text does.
  std::optional<std::string> rendered = renderSql(text, values);
  if (!rendered) {
    return serverError(kParameterMismatch, "The statement's parameter markers and values do not pair up.");
  }
  return run(*rendered, wantRows);
}

// Statements run in order up to the first failure, and what the earlier ones did is not undone
// here. When streaming, the result is the last cursor a statement gave: for a SELECT followed by
// an UPDATE, the rows of the SELECT.
Executor::CursorResult Executor::block(const std::vector<StatementPtr>& body,
                                       const std::shared_ptr<CachedBatch>& batch, bool stream) {
  std::unique_ptr<SqlCursor> result;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const bool last = i + 1 == body.size();
    // Only the last statement may hand out a live cursor; any earlier one would still be reading
    // while the next statement runs.
    CursorResult r = statement(*body[i], batch, stream && last);
    if (!r) return r.status();
    if (!*r) continue;
    if (!last && !stream) {
      // Rows nobody reads: the statement has run, its rows are dropped.
      Status status;
      drain(std::move(*r), status);
      if (!status) return status;
      continue;
    }
    if (!last) {
      Status status;
      // These rows are read to the end before the next statement runs, so a change it makes does
      // not show in them.
      result = drain(std::move(*r), status);
      if (!status) return status;
    } else {
      result = std::move(*r);
    }
  }
  if (!result) result = std::make_unique<RowsCursor>();
  return result;
}

Executor::CursorResult Executor::statement(const Statement& s, const std::shared_ptr<CachedBatch>& batch,
                                           bool stream) {
  switch (s.kind) {
    case StatementKind::SetOption:
      return setOption(s);
    case StatementKind::Call:
      return call(s, batch->text);
    case StatementKind::Begin: {
      if (Status st = gateway_.begin(TransactionKind::Deferred); !st) return st;
      return std::unique_ptr<SqlCursor>();
    }
    case StatementKind::Commit: {
      if (Status st = gateway_.commit(); !st) return st;
      return std::unique_ptr<SqlCursor>();
    }
    case StatementKind::Rollback: {
      if (Status st = gateway_.rollback(); !st) return st;
      return std::unique_ptr<SqlCursor>();
    }
    case StatementKind::Block:
      return block(s.body, batch, stream);
    case StatementKind::If: {
      Result<bool> yes = condition(s, batch);
      if (!yes) return yes.status();
      // Only the chosen branch is translated and run, and it inherits stream, so a SELECT there
      // can still be read row by row.
      if (*yes) return statement(*s.thenBranch, batch, stream);
      if (s.elseBranch) return statement(*s.elseBranch, batch, stream);
      return std::unique_ptr<SqlCursor>();
    }
    default:
      return translated(s, batch, stream);
  }
}

Executor::CursorResult Executor::setOption(const Statement& s) {
  const std::string value = nameKey(s.value);
  if (s.option == "DATEFORMAT") {
    auto format = parseDateFormat(s.value);
    if (!format) return serverError(2741, "SET DATEFORMAT date order '" + s.value + "' is invalid.");
    // The format goes into the keys of shapeOf and runBound, so entries made under the former one
    // are no longer matched.
    state_.dateFormat = *format;
    return std::unique_ptr<SqlCursor>();
  }
  // Both settings are accepted and change nothing here.
  if (s.option == "NOCOUNT" && (value == "ON" || value == "OFF")) return std::unique_ptr<SqlCursor>();
  // Options whose usual setting is the engine's only behaviour.
  static const char* const kOnOnly[] = {"ANSI_NULLS",    "QUOTED_IDENTIFIER",       "ANSI_PADDING",
                                        "ANSI_WARNINGS", "CONCAT_NULL_YIELDS_NULL", "ARITHABORT",
                                        "XACT_ABORT",    "ANSI_NULL_DFLT_ON"};
  for (const char* option : kOnOnly) {
    if (s.option == option && value == "ON") return std::unique_ptr<SqlCursor>();
  }
  // A listed option with the other setting, such as ANSI_NULLS OFF, also ends here: it is refused
  // rather than ignored, because the caller would otherwise expect behaviour the engine does not
  // give.
  return serverError(kUnsupported, "Unsupported construct: SET " + s.option + " " + s.value + " (position " +
                                       std::to_string(s.pos + 1) + ").");
}

Result<SqlValue> Executor::evaluate(const Expr& e, std::string_view text) {
  switch (e.kind) {
    case ExprKind::Null:
      return SqlValue();
    // A literal's value is its own text, so the engine is not asked.
    case ExprKind::String:
    case ExprKind::Number:
      return SqlValue(e.text);
    default:
      break;
  }
  Result<Translation> t = translator(text).value(e);
  if (!t) return t.status();
  // Without streaming the rows are already in memory, so no statement is left running while the
  // caller goes on translating.
  CursorResult rows = runTranslation(*t, false);
  if (!rows) return rows.status();
  SqlRow row;
  // No row can mean a failure or an empty result; the status tells them apart, and an empty result
  // counts as NULL.
  if (!(*rows)->next(row) || row.empty()) {
    if (!(*rows)->status()) return (*rows)->status();
    return SqlValue();
  }
  return row[0];
}

Executor::CursorResult Executor::call(const Statement& s, std::string_view text) {
  const Name& n = s.procedure;
  std::string written;
  for (const std::string& part : n) written += (written.empty() ? "" : ".") + part;
  // "X", "dbo.X" and "sys.X" are looked up by their last part. Another owner or a name of three
  // parts is answered as an unknown procedure, with the name as it was written.
  bool owner = n.size() == 1 || (n.size() == 2 && (sameName(n[0], "dbo") || sameName(n[0], "sys")));
  auto it = state_.procedures.find(routineKey(n.back()));
  if (!owner || it == state_.procedures.end()) {
    return serverError(kUnknownProcedure, "Could not find stored procedure '" + written + "'.");
  }
  ProcedureCall call;
  call.gateway = state_.gateway;
  call.sql = state_.gateway;
  // Arguments are evaluated from left to right before the procedure starts, so one that fails ends
  // the call without running it.
  for (const ExprPtr& a : s.args) {
    Result<SqlValue> v = evaluate(*a, text);
    if (!v) return v.status();
    call.args.push_back(std::move(*v));
  }
  // Copied: the procedure may register others while it runs.
  ProcedureFn procedure = it->second;
  Result<ProcedureResult> result = procedure(call);
  if (!result) return result.status();
  if (result->columns.empty()) return std::unique_ptr<SqlCursor>();
  std::deque<SqlRow> rows(std::make_move_iterator(result->rows.begin()),
                          std::make_move_iterator(result->rows.end()));
  // Each row must be as wide as the column list: short rows are filled up with NULL and longer
  // ones cut.
  for (SqlRow& r : rows) r.resize(result->columns.size());
  return std::unique_ptr<SqlCursor>(
      std::make_unique<RowsCursor>(std::move(result->columns), std::move(rows)));
}

Result<bool> Executor::condition(const Statement& s, const std::shared_ptr<CachedBatch>& batch) {
  StatementSlot& slot = batch->slot(&s);
  if (slot.generation != schema_.generation()) {
    // The translation is kept in the batch's slot for this statement, so a cached batch run again
    // under the same schema skips this step.
    Result<Translation> t = translator(batch->text).condition(*s.condition);
    if (!t) return t.status();
    slot.translation = std::move(*t);
    slot.generation = slot.translation.cacheable ? schema_.generation() : 0;
  }
  CursorResult rows = runTranslation(slot.translation, false);
  if (!rows) return rows.status();
  SqlRow row;
  const bool got = (*rows)->next(row);
  if (!(*rows)->status()) return (*rows)->status();
  // Only the text "1" counts as true. NULL or a missing row is false, so an IF whose comparison is
  // unknown takes its ELSE branch.
  return got && !row.empty() && row[0] && *row[0] == "1";
}

Executor::CursorResult Executor::translated(const Statement& s, const std::shared_ptr<CachedBatch>& batch,
                                            bool stream) {
  StatementSlot& slot = batch->slot(&s);
  const Translation* t = &slot.translation;
  Translation fresh;
  if (slot.generation == 0 || slot.generation != schema_.generation()) {
    Result<Translation> r = translator(batch->text).statement(s);
    if (!r) return r.status();
    trace(*r, r->params);
    // A translation that may be reused moves into the slot, which the batch keeps alive. Otherwise
    // it stays in the local fresh, and generation 0 makes the next run translate again.
    if (r->cacheable && !r->changesSchema) {
      slot.translation = std::move(*r);
      slot.generation = schema_.generation();
    } else {
      slot.generation = 0;
      fresh = std::move(*r);
      t = &fresh;
    }
  }
  if (t->changesSchema) {
    if (Status st = runSchemaChange(*t); !st) return st;
    return std::unique_ptr<SqlCursor>();
  }
  return runTranslation(*t, stream);
}

Executor::CursorResult Executor::runTranslation(const Translation& t, const std::vector<Param>& params,
                                                bool stream) {
  int rc = SQLITE_OK;
  // Only the first SQL text is run, and at throws when there is none. Translations of several
  // statements belong to runSchemaChange.
  const std::string& sql = t.sql.at(0);
  sqlite3_stmt* stmt = prepared_.acquire(sql, rc);
  if (!stmt) return failure(rc);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    // SQLite numbers parameters from 1, so params[0] fills ?1.
    const int n = static_cast<int>(i + 1);
    switch (p.kind) {
      case Param::Kind::Integer:
        sqlite3_bind_int64(stmt, n, p.integer);
        break;
      case Param::Kind::Real:
        sqlite3_bind_double(stmt, n, p.real);
        break;
      case Param::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text. The parameters may be locals of the caller,
        // while a streamed cursor goes on stepping the statement after they are gone.
        sqlite3_bind_text(stmt, n, p.text.data(), static_cast<int>(p.text.size()), SQLITE_TRANSIENT);
        break;
      case Param::Kind::Null:
        sqlite3_bind_null(stmt, n);
        break;
      case Param::Kind::Blob: {
        const std::string bytes = hexBytes(p.text);
        sqlite3_bind_blob(stmt, n, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  // The statement goes back to the pool when its rows are read.
  PreparedPool* pool = &prepared_;
  // The pool's generation is noted when the statement is taken and handed back with it on release.
  // The lambda holds a bare pointer, so the pool must still exist when a cursor gives its
  // statement back.
  const unsigned long long generation = prepared_.generation();
  auto release = [pool, generation](sqlite3_stmt* s) { pool->release(s, generation); };
  if (!t.returnsRows) {
    int rc;
    // Any rows are passed over, because a statement does its whole work only when stepped until it
    // is done.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // The failure is worded before the statement is released, since SQLite's error text belongs to
    // the latest call on the connection.
    Status status = rc == SQLITE_DONE ? Status::ok() : failure(rc);
    release(stmt);
    if (!status) return status;
    return std::unique_ptr<SqlCursor>();
  }
  std::vector<SqlType> types = declaredTypes(stmt);
  // A type the translation knows replaces the declared one. Columns it does not know, or does not
  // list, keep what the engine declares.
  for (std::size_t i = 0; i < types.size() && i < t.types.size(); ++i) {
    if (t.types[i].known()) types[i] = t.types[i];
  }
  auto cursor = std::make_unique<StatementCursor>(
      stmt, std::move(types), release, [this](int rc) { return failure(rc); }, &live_);
  // The cursor has already read its first row, so a statement that fails at once is reported here
  // and not at the caller's first next. Its destructor gives the statement back.
  if (!cursor->startStatus()) return cursor->startStatus();
  if (stream) return std::unique_ptr<SqlCursor>(std::move(cursor));
  Status status;
  auto rows = drain(std::move(cursor), status);
  if (!status) return status;
  return rows;
}

// The savepoint makes the statements and the catalogue refresh one unit that also nests in a
// transaction of the caller: either all of it stays or none.
Status Executor::runSchemaChange(const Translation& t) {
  // The engine cannot change a table while statements read it.
  live_.detachAll();
  auto exec = [this](const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc;
  };
  if (int rc = exec("SAVEPOINT tsql_ddl"); rc != SQLITE_OK) return failure(rc);
  Status status;
  for (const std::string& sql : t.sql) {
    sqlite3_stmt* stmt = nullptr;
    // Each text is prepared only after the one before has run, since it may name a table that the
    // earlier one made.
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) rc = SQLITE_DONE;
    }
    // The message is taken before sqlite3_finalize, which could replace it.
    if (rc != SQLITE_DONE) status = failure(rc);
    sqlite3_finalize(stmt);
    if (!status) break;
  }
  // This comes before the refresh and also after a failure, as some of the statements may already
  // have changed the schema.
  schemaChanged();
  if (status) {
    for (const std::string& table : t.refreshTables) {
      status = refreshColumnCatalog(db_, table);
      if (!status) break;
    }
  }
  if (!status) {
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow to
    // close it. The results of both are not looked at, and the first failure stays the one
    // reported.
    exec("ROLLBACK TO tsql_ddl");
    exec("RELEASE tsql_ddl");
    // The rollback has changed the schema back, so the change is announced a second time.
    schemaChanged();
    return status;
  }
  if (int rc = exec("RELEASE tsql_ddl"); rc != SQLITE_OK) return failure(rc);
  return Status::ok();
}

}  // namespace travex::host::sql
