// Typed SQL text: what the module sends to the host database is an Sql, and
// an Sql can only be made from
//   - a string literal of the program (the consteval constructor: a text
//     known at run time only cannot become Sql),
//   - the literal helpers below (a quoted text, a checked number, an
//     integer, NULL),
//   - a name (SqlName: a literal of the program, or a name the catalogue
//     check has just found in the target table) or an identifier (SqlId:
//     a number in plain decimal form, checked),
//   - joining such fragments (operator+, SqlList).
// Besides the helpers, only the friends named below make Sql from run-time
// text, each from text it has checked itself (see there).
// There is no conversion from std::string, std::string_view or a runtime
// const char*, so a value from a file or the database cannot reach SQL
// unquoted by mistake: it does not compile.
//
// A value (a quoted text, a number, an identifier) does not stand in the
// text itself: the text holds a parameter marker '?' in its place and the
// value travels beside it, so statements that differ only in their values
// have one text, which the gateway prepares once and binds for each call.
// literalText() gives the text with the literals put in, for log lines and
// tests.
//
// A literal costs nothing until it is joined; joining copies once, like the
// strings it replaces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "module/frame/sql_gateway.hpp"

namespace travex {

namespace import {
class StatementBuilder;
struct MappingTableText;
}  // namespace import
namespace exchange {
class SectionWriter;
}  // namespace exchange

class Sql {
 public:
  constexpr Sql() = default;
  template <std::size_t N>
  consteval Sql(const char (&constant)[N]) : constant_(constant, N - 1) {}  // NOLINT: implicit by design

  // 'value' with every apostrophe doubled.
  static Sql quoted(std::string_view value);
  // A whole number in decimal.
  static Sql integer(long long value);
  // A number already in plain decimal form ("-12", "0.5", "12.50") or a
  // binary value ("0x" and hex digits, none for an empty one); nullopt for
  // anything else.
  static std::optional<Sql> decimal(std::string plain);
  static Sql null() { return Sql("NULL"); }
  // NULL as the value of a number or a text column (a marker): statements
  // that differ only in which of their values are NULL share their text.
  static Sql nullValue(bool number);

  // The text, with a marker in place of each value.
  std::string_view markedText() const { return owned_ ? std::string_view(*owned_) : constant_; }
  // The values of the markers, in order.
  const SqlParams& params() const { return params_; }
  // The text with the literals in place of the markers.
  std::string literalText() const;
  bool empty() const { return markedText().empty(); }
  bool operator==(const Sql& other) const {
    return markedText() == other.markedText() && params_ == other.params_;
  }

  Sql& operator+=(const Sql& more);
  Sql& operator+=(Sql&& more);

 private:
  friend class SqlName;
  friend class SqlId;
  // The statements of the import's own mapping tables, made from its
  // definitions only after they were found among those definitions.
  friend struct import::MappingTableText;
  // The export's select lists, made of the columns the catalogue view
  // returned for the table.
  friend class exchange::SectionWriter;
  struct Owned {};
  Sql(Owned, std::string text) : owned_(std::move(text)) {}
  // A marker with its value.
  static Sql bound(SqlParam::Kind kind, std::string value);
  std::string& own();

  std::string_view constant_;
  std::optional<std::string> owned_;
  SqlParams params_;
};

Sql operator+(const Sql& a, const Sql& b);
Sql operator+(Sql&& a, const Sql& b);
Sql operator+(const Sql& a, Sql&& b);
Sql operator+(Sql&& a, Sql&& b);

// A table or column name that may stand in SQL as it is.
class SqlName {
 public:
  template <std::size_t N>
  consteval SqlName(const char (&name)[N]) : sql_(name) {}  // NOLINT: implicit by design

  std::string_view text() const { return sql_.markedText(); }
  operator const Sql&() const { return sql_; }          // NOLINT: a name is SQL
  operator std::string_view() const { return text(); }  // NOLINT: for log lines and lookups
  bool operator==(std::string_view other) const { return text() == other; }

 private:
  // Only the catalogue checks make a name from run-time text: the import's
  // statement builder for a column that INFORMACJE_KOLUMNY lists for the
  // target table, and the export's section writer for the columns that the
  // view itself returned.
  friend class import::StatementBuilder;
  friend class exchange::SectionWriter;
  struct Checked {};
  SqlName(Checked, std::string name) : sql_(Sql::Owned{}, std::move(name)) {}

  Sql sql_;
};

// An identifier of a row in plain decimal form: an optional minus, digits
// and at most a decimal point with more digits, nothing else ("0" when
// nothing was found). Made only from a checked number, so it may stand in
// SQL as it is.
class SqlId {
 public:
  SqlId() : sql_(Sql::bound(SqlParam::Kind::Number, "0")) {}
  static SqlId of(long long value);
  // A host identifier (a real number in the host) as a whole number.
  static SqlId ofHost(double id);
  // The text when it is a number in plain decimal form.
  static std::optional<SqlId> parse(std::string digits);

  // The digits: the value the identifier binds.
  std::string_view text() const { return sql_.params().front().value; }
  std::string str() const { return std::string(text()); }
  operator const Sql&() const { return sql_; }          // NOLINT: an identifier is SQL
  operator std::string_view() const { return text(); }  // NOLINT: for log lines
  bool operator==(const SqlId& other) const { return text() == other.text(); }
  bool operator==(std::string_view other) const { return text() == other; }

 private:
  explicit SqlId(std::string digits) : sql_(Sql::bound(SqlParam::Kind::Number, std::move(digits))) {}
  Sql sql_;
};

// Items separated by ", ".
class SqlList {
 public:
  void add(const Sql& item);
  void add(Sql&& item);
  // Puts an item first (a rule's own key columns).
  void prepend(const Sql& item);
  const Sql& sql() const { return text_; }
  std::string_view markedText() const { return text_.markedText(); }
  std::string literalText() const { return text_.literalText(); }
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }

 private:
  Sql text_;
  std::size_t count_ = 0;
};

}  // namespace travex
