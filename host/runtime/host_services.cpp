/*
 * Carries out host calls by turning dialogs into toolkit message boxes, and settings, rights,
 * marks and records into SQL text for the gateway. Single values are read through firstValue(),
 * which keeps a failure's message in lastServiceError_; the simple getters built on it then answer
 * with empty text or 0. The record calls first ask the database for the table's columns and key,
 * build their statement from those, and return failures as a Status. The user id is taken from the
 * session record at each call, so the session must be filled before user settings, rights or marks
 * are used.
 */
#include "host/runtime/host_services.hpp"

#include <cstdio>
#include <cstdlib>

#include "host/runtime/amount_in_words.hpp"
#include "module/frame/session.hpp"
#include "module/frame/sql_literal.hpp"
#include "module/frame/text.hpp"
#include "module/frame/toolkit.hpp"

namespace travex::host {
namespace {

// In message texts '|' stands for a line break. Button lists use the same character as separator
// and must not go through here.
std::string withLineBreaks(std::string_view text) { return text::replaceAll(text, "|", "\n"); }

// Names from the catalogue are bracketed; a bracket inside is doubled as
// SQL Server does.
std::string bracket(std::string_view name) { return "[" + text::replaceAll(name, "]", "]]") + "]"; }

// A missing value must become the bare word NULL; quoted, it would be stored as the text "NULL".
std::string literal(const SqlValue& v) { return v ? sqlText(*v) : std::string("NULL"); }

}  // namespace

// The store receives a function instead of a path, so GLO_PATH_INI is read when that function is
// called, not when this object is built.
HostServices::HostServices(SqlGateway& gateway, Toolkit& toolkit)
    : gateway_(gateway), toolkit_(toolkit), hostStore_([this] { return sessionRecord().GLO_PATH_INI; }) {
  endProgram_ = [](std::string_view reason) {
    // The reason is a view without a guaranteed terminating zero, hence the explicit length for
    // printf.
    std::fprintf(stderr, "kronva: the program was ended after: %.*s\n", static_cast<int>(reason.size()),
                 reason.data());
    std::exit(3);
  };
}

HostServices::~HostServices() = default;

void HostServices::note(const std::string& line) {
  if (eventLog_) eventLog_(line);
}

std::string HostServices::userId() { return idText(sessionRecord().GLO_ID_UZYTKOWNIKA); }

// --- dialogs ------------------------------------------------------------------

void HostServices::warning(std::string_view text) {
  toolkit_.messageBox(MessageSpec{.caption = "KRONVA: Ostrzeżenie",
                                  .text = withLineBreaks(text),
                                  .buttons = "&OK",
                                  .defaultButton = 1,
                                  .icon = MessageIcon::Warning});
}

// Turns the button number into the answer the callers get: "Tak" is button 1 and gives 2, "Nie" is
// button 2 and gives 1. Any other result from the toolkit also counts as "Nie".
int HostServices::question(std::string_view text) {
  int chosen = toolkit_.messageBox(MessageSpec{.caption = "KRONVA: Pytanie",
                                               .text = withLineBreaks(text),
                                               .buttons = "&Tak|&Nie",
                                               .defaultButton = 1,
                                               .icon = MessageIcon::Question});
  return chosen == 1 ? 2 : 1;
}

// Returns the toolkit's button number unchanged, unlike question(). An empty button list becomes a
// single OK.
int HostServices::messageBox(std::string_view caption, std::string_view text, std::string_view buttons,
                             int defaultButton) {
  return toolkit_.messageBox(
      MessageSpec{.caption = std::string(caption),
                  .text = withLineBreaks(text),
                  .buttons = buttons.empty() ? std::string("&OK") : std::string(buttons),
                  .defaultButton = defaultButton,
                  .icon = MessageIcon::Question});
}

// True means the user wants to go on. The default endProgram_ exits the process, so false reaches
// the caller only if a function that returns has been put in its place.
bool HostServices::fatalError(std::string_view text) {
  // Reported before the box is shown, so the error is passed on whatever the user then chooses.
  hostReporter_.report(text);
  int chosen = toolkit_.messageBox(MessageSpec{.caption = "KRONVA: Błąd krytyczny",
                                               .text = withLineBreaks(text),
                                               .buttons = "&Kontynuuj|&Zakończ program",
                                               .defaultButton = 1,
                                               .icon = MessageIcon::Error});
  if (chosen == 2) {
    endProgram_(text);
    return false;
  }
  return true;
}

// --- configuration, rights, marks ------------------------------------------

Result<SqlValue> HostServices::firstValue(const std::string& sql) {
  // Three outcomes must be told apart: a failed query gives an error Status, a query without rows
  // gives an empty SqlValue, and otherwise the first column of the first row is returned, which
  // may itself be NULL. Callers therefore test the result first and the value second.
  auto cursor = gateway_.query(sql);
  if (!cursor) {
    lastServiceError_ = cursor.status().message();
    return cursor.status();
  }
  SqlRow row;
  if (!(*cursor)->next(row)) {
    // next() returns false both at the end of the rows and on a failure; only the cursor's status
    // shows which it was.
    if (!(*cursor)->status().isOk()) {
      lastServiceError_ = (*cursor)->status().message();
      return (*cursor)->status();
    }
    return SqlValue{};
  }
  if (row.empty()) return SqlValue{};
  return row[0];
}

namespace {
// 's' or 'u'; anything else is not a scope.
char scopeLetter(std::string_view scope) {
  // Case and surrounding blanks do not matter: " U " gives 'u'. The '\0' for anything else tests
  // as false in the callers.
  std::string s = text::lower(text::trim(scope));
  return s == "s" || s == "u" ? s[0] : '\0';
}
}  // namespace

// An unknown scope, a failed query, a missing row and a NULL all give empty text; only the failed
// query leaves a message in lastServiceError_.
std::string HostServices::configValue(std::string_view key, std::string_view scope) {
  char letter = scopeLetter(scope);
  if (!letter) return {};
  // Values of scope 's' are shared and stored under user 0, those of 'u' under the current user.
  // storeConfigValue() must use the same rule, or saved values would not be found again.
  std::string user = letter == 'u' ? userId() : "0";
  auto v = firstValue("SELECT WARTOSC FROM PARAMETRY_KONFIGURACJI WHERE KLUCZ=" + sqlText(key) +
                      " AND ZAKRES=" + sqlText(std::string(1, letter)) + " AND ID_UZYTKOWNIKA=" + user);
  if (!v || !*v) return {};
  return **v;
}

void HostServices::setConfigValue(std::string_view value, std::string_view key, std::string_view scope) {
  // USTAWPARAMKONF answers nothing: the reason stays for the host's error query.
  if (Status s = storeConfigValue(value, key, scope); !s) lastServiceError_ = s.message();
}

// Updates the value if its row exists and inserts it otherwise. Key, scope and user together
// identify the row. Unlike setConfigValue(), it hands the failure to the caller as well as keeping
// its message.
Status HostServices::storeConfigValue(std::string_view value, std::string_view key, std::string_view scope) {
  char letter = scopeLetter(scope);
  if (!letter) {
    lastServiceError_ = "unknown configuration scope '" + std::string(scope) + "' (s or u)";
    return Status::error(lastServiceError_);
  }
  std::string user = letter == 'u' ? userId() : "0";
  std::string where = " WHERE KLUCZ=" + sqlText(key) + " AND ZAKRES=" + sqlText(std::string(1, letter)) +
                      " AND ID_UZYTKOWNIKA=" + user;
  // The same condition serves the count and the UPDATE, so both look at the same rows.
  auto count = firstValue("SELECT COUNT(*) FROM PARAMETRY_KONFIGURACJI" + where);
  if (!count) return count.status();
  Status st;
  // The count arrives as text: "0" leads to the INSERT, "1" to the UPDATE.
  if (*count && **count != "0") {
    st = gateway_.execute("UPDATE PARAMETRY_KONFIGURACJI SET WARTOSC=" + sqlText(value) + where);
  } else {
    st = gateway_.execute(
        "INSERT INTO PARAMETRY_KONFIGURACJI (KLUCZ, ZAKRES, ID_UZYTKOWNIKA, WARTOSC) VALUES (" +
        sqlText(key) + ", " + sqlText(std::string(1, letter)) + ", " + user + ", " + sqlText(value) + ")");
  }
  if (!st) lastServiceError_ = st.message();
  return st;
}

// Withdrawing a right writes "0" and keeps the row; right() reads that the same way as a missing
// row.
Status HostServices::setRight(std::string_view key, bool granted) {
  std::string where = " WHERE ID_UZYTKOWNIKA=" + userId() + " AND KLUCZ=" + sqlText(key);
  auto count = firstValue("SELECT COUNT(*) FROM UPRAWNIENIA" + where);
  // Stops when the count could not be read, since neither UPDATE nor INSERT could then be chosen.
  if (!count) return count.status();
  std::string value = granted ? "1" : "0";
  Status st = *count && **count != "0"
                  ? gateway_.execute("UPDATE UPRAWNIENIA SET WARTOSC=" + value + where)
                  : gateway_.execute("INSERT INTO UPRAWNIENIA (ID_UZYTKOWNIKA, KLUCZ, WARTOSC) VALUES (" +
                                     userId() + ", " + sqlText(key) + ", " + value + ")");
  if (!st) lastServiceError_ = st.message();
  return st;
}

// Returns 1 or 0. A right that is missing, NULL, blank or unreadable because the query failed
// counts as not granted.
int HostServices::right(std::string_view key) {
  auto v = firstValue("SELECT WARTOSC FROM UPRAWNIENIA WHERE ID_UZYTKOWNIKA=" + userId() +
                      " AND KLUCZ=" + sqlText(key));
  if (!v || !*v) return 0;
  std::string s = text::trim(**v);
  return !s.empty() && s != "0" ? 1 : 0;
}

// Counts the marks that browse() stores; both put the user id into ID_SESJI. A failed query also
// gives 0, so the result alone does not prove that nothing is marked.
long HostServices::markedCount(int usage) {
  auto v = firstValue("SELECT COUNT(*) FROM ZAZNACZONE WHERE UZYCIE=" + std::to_string(usage) +
                      " AND ID_SESJI=" + userId());
  if (!v || !*v) return 0;
  return std::strtol((**v).c_str(), nullptr, 10);
}

// --- text helpers -------------------------------------------------------------

void HostServices::replaceText(std::string& buffer, std::string_view search, std::string_view replacement) {
  // Changes the buffer in place.
  buffer = text::replaceAll(buffer, search, replacement);
}

// Takes the replacement before the search text, the reverse of replaceText(), and returns a new
// string instead of changing its input.
std::string HostServices::replaceProc2(std::string_view replacement, std::string_view search,
                                       std::string_view text) {
  return text::replaceAll(text, search, replacement);
}

std::string HostServices::amountInWords(double amount, std::string_view currency) {
  return polishAmountInWords(amount, currency);
}

std::string HostServices::ansiToUtf8(std::string_view cp1250) { return text::fromCp1250(cp1250); }
std::string HostServices::utf8ToAnsi(std::string_view utf8) { return text::toCp1250(utf8); }

// --- host windows ---------------------------------------------------------------

std::string HostServices::windowParameter(std::string_view parameter, std::string_view window) {
  // Window parameters are kept per user, so the same window can have different values for two
  // users. Missing, NULL and failed all give empty text.
  auto v = firstValue("SELECT WARTOSC FROM PARAMETRY_OKIEN WHERE ID_UZYTKOWNIKA=" + userId() +
                      " AND OKNO=" + sqlText(window) + " AND PARAMETR=" + sqlText(parameter));
  if (!v || !*v) return {};
  return **v;
}

void HostServices::windowClosed(std::string_view window) {
  // Each closing is added in order, so a window closed twice appears twice.
  closedWindows_.emplace_back(window);
  note("host window closed " + std::string(window));
}

// --- record access --------------------------------------------------------------

Result<std::vector<std::string>> HostServices::tableColumns(std::string_view table) {
  // Asks the database for the column names, so the record calls need no built-in table layouts.
  // The order returned here is also the order of the SELECT list in fetchRecord().
  auto cursor = gateway_.query("SELECT name FROM INFORMACJE_KOLUMNY WHERE Expr1=" + sqlText(table) +
                               " ORDER BY expr2 DESC");
  if (!cursor) return cursor.status();
  std::vector<std::string> names;
  SqlRow row;
  while ((*cursor)->next(row)) {
    if (!row.empty() && row[0]) names.push_back(*row[0]);
  }
  // Checked after the loop, because a failure halfway would otherwise pass for a shorter table.
  if (!(*cursor)->status().isOk()) return (*cursor)->status();
  // An unknown table shows itself only by having no columns.
  if (names.empty()) return Status::error("no table " + std::string(table));
  return names;
}

Result<std::vector<std::string>> HostServices::keyColumns(std::string_view table) {
  auto cursor = gateway_.query("EXEC sp_pkeys " + sqlText(table));
  if (!cursor) return cursor.status();
  std::vector<std::string> keys;
  SqlRow row;
  while ((*cursor)->next(row)) {
    // sp_pkeys returns one row per key column, with the column name in the fourth field.
    if (row.size() >= 4 && row[3]) keys.push_back(*row[3]);
  }
  if (!(*cursor)->status().isOk()) return (*cursor)->status();
  // The callers build their WHERE from this list. An empty list would leave the condition out, and
  // an UPDATE would then change every row of the table.
  if (keys.empty()) return Status::error("table " + std::string(table) + " has no primary key");
  return keys;
}

// Loads the row whose key values are already in the record and overwrites the record's fields with
// it. Its failures come back as a Status; the caller decides whether to keep the message, as
// browse() does.
Status HostServices::fetchRecord(std::string_view table, HostRecord& record) {
  auto columns = tableColumns(table);
  if (!columns) return columns.status();
  auto keys = keyColumns(table);
  if (!keys) return keys.status();
  std::string where;
  // Every part of the key must be present and not NULL: a condition with only some of the parts
  // could match several rows, and "= NULL" matches none in SQL.
  for (const auto& k : *keys) {
    if (!record.has(k) || !record.get(k))
      return Status::error("key field " + k + " of " + std::string(table) + " not set");
    where += where.empty() ? " WHERE " : " AND ";
    where += bracket(k) + "=" + sqlText(*record.get(k));
  }
  std::string list;
  for (const auto& c : *columns) list += (list.empty() ? "" : ", ") + bracket(c);
  auto cursor = gateway_.query("SELECT " + list + " FROM " + bracket(table) + where);
  if (!cursor) return cursor.status();
  SqlRow row;
  if (!(*cursor)->next(row)) {
    if (!(*cursor)->status().isOk()) return (*cursor)->status();
    // The code 100 is given only for a missing row, so a caller can tell it from the other
    // failures of this method.
    return Status::error("no row of " + std::string(table) + " with that key", 100);
  }
  // Values are matched by position, which works because the SELECT list was built from the same
  // columns in the same order.
  for (std::size_t i = 0; i < columns->size() && i < row.size(); ++i) record.set((*columns)[i], row[i]);
  return Status::ok();
}

// Writes only the fields the record holds. A field that is absent keeps its value in the database,
// while one that is present without a value is set to NULL.
Status HostServices::updateRecord(std::string_view table, const HostRecord& record) {
  auto columns = tableColumns(table);
  if (!columns) return columns.status();
  auto keys = keyColumns(table);
  if (!keys) return keys.status();
  // Columns and keys come from two different queries, so their names are compared without regard
  // to case.
  auto isKey = [&](const std::string& c) {
    for (const auto& k : *keys) {
      if (text::equalsIgnoreCase(k, c)) return true;
    }
    return false;
  };
  std::string where;
  for (const auto& k : *keys) {
    if (!record.get(k)) return Status::error("key field " + k + " of " + std::string(table) + " not set");
    where += where.empty() ? " WHERE " : " AND ";
    where += bracket(k) + "=" + sqlText(*record.get(k));
  }
  std::string set;
  for (const auto& c : *columns) {
    // Key columns only select the row and are never changed.
    if (isKey(c) || !record.has(c)) continue;
    set += (set.empty() ? "" : ", ") + bracket(c) + "=" + literal(record.get(c));
  }
  // With nothing to set, this succeeds without a statement, as an UPDATE with an empty SET list
  // would not be valid SQL.
  if (set.empty()) return Status::ok();
  return gateway_.execute("UPDATE " + bracket(table) + " SET " + set + where);
}

Status HostServices::insertRecord(std::string_view table, HostRecord& record) {
  auto columns = tableColumns(table);
  if (!columns) return columns.status();
  auto keys = keyColumns(table);
  if (!keys) return keys.status();
  std::string names;
  std::string values;
  for (const auto& c : *columns) {
    if (!record.has(c)) continue;
    SqlValue v = record.get(c);
    // A field without a value is left out of the statement instead of being sent as NULL, so the
    // database can fill in a default or a generated key.
    if (!v) continue;
    names += (names.empty() ? "" : ", ") + bracket(c);
    values += (values.empty() ? "" : ", ") + literal(v);
  }
  // An INSERT with empty lists would be invalid SQL, so an empty record fails here, before
  // anything is sent.
  if (names.empty()) return Status::error("no field of " + std::string(table) + " to insert");
  Status st = gateway_.execute("INSERT INTO " + bracket(table) + " (" + names + ") VALUES (" + values + ")");
  if (!st) return st;
  if (keys->size() == 1 && !record.get(keys->front())) {
    auto v = firstValue("SELECT MAX(" + bracket(keys->front()) + ") FROM " + bracket(table));
    if (!v) return v.status();
    record.set(keys->front(), *v);
  }
  return Status::ok();
}

// --- lifecycle ------------------------------------------------------------------

HostLibrary* HostServices::hostLibrary(HostLibraryId id) {
  // The pointers refer to members of this object, so they stay valid only as long as it lives and
  // must not be deleted. A value outside the three cases gives null.
  switch (id) {
    case HostLibraryId::Data:
      return &data_;
    case HostLibraryId::Run:
      return &run_;
    case HostLibraryId::Party:
      return &party_;
  }
  return nullptr;
}

void HostServices::registerErrorReporter(std::string_view table, ErrorReporter* reporter) {
  // The table names add up in the order of the calls, but only the most recent reporter is
  // remembered.
  registrations_.emplace_back(table);
  registeredReporter_ = reporter;
}

}  // namespace travex::host
