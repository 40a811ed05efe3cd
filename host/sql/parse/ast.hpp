// The syntax tree of the T-SQL statements the dialect layer understands.
// The parser builds it, the translator turns it into SQLite text, the
// executor runs the statements that are not plain SQL (IF, calls, SET).
// Every node keeps the byte offset of its first token for error texts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace travex::host::sql {

struct Expr;
struct Select;
struct TableRef;
struct Statement;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;
using TableRefPtr = std::unique_ptr<TableRef>;
using StatementPtr = std::unique_ptr<Statement>;

// A multi-part name as written: {"dbo", "KONTRAHENT"}, {"k", "NAZWA"}.
using Name = std::vector<std::string>;

// A data type as written: "varchar(100)", "numeric(18, 0)", "T_ID_TYP".
struct TypeName {
  std::string text;
  std::size_t pos = 0;
};

enum class ExprKind {
  Null,
  Number,    // text: as written, sign folded in ("-5")
  String,    // text: the decoded value
  Binary,    // text: hex digits
  Column,    // name: the parts
  Star,      // name: the qualifier parts (empty for a bare *)
  Variable,  // text: "@x"
  Unary,     // text: "-", "+", "~", "NOT"; args[0]
  Binary_,   // text: operator ("+", "=", "AND", ...); args[0], args[1]
  Function,  // name: parts; args; distinct; star (COUNT(*))
  Cast,      // args[0]; type; text: "CAST" or "CONVERT"; args[1]: CONVERT style
  Case,      // hasOperand: args[0] is the operand; then WHEN/THEN pairs; hasElse: last is ELSE
  Subquery,  // select
  Exists,    // select; negated
  InList,    // args[0] IN (args[1..]); negated
  InSelect,  // args[0] IN (select); negated
  Between,   // args[0] BETWEEN args[1] AND args[2]; negated
  Like,      // args[0] LIKE args[1] [ESCAPE args[2]]; negated
  IsNull,    // args[0] IS [NOT] NULL; negated
  Collate,   // args[0] COLLATE text
};

struct Expr {
  ExprKind kind = ExprKind::Null;
  std::size_t pos = 0;
  std::string text;
  Name name;
  std::vector<ExprPtr> args;
  SelectPtr select;
  TypeName type;
  bool negated = false;
  bool distinct = false;
  bool star = false;
  bool unicode = false;
  bool hasOperand = false;
  bool hasElse = false;
};

enum class TableKind { Named, Derived, Function, Join };

struct TableRef {
  TableKind kind = TableKind::Named;
  std::size_t pos = 0;
  Name name;                  // Named, Function
  std::string alias;          // empty when none
  std::vector<ExprPtr> args;  // Function
  SelectPtr select;           // Derived
  std::string join;           // Join: "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
  TableRefPtr left;
  TableRefPtr right;
  ExprPtr on;
};

struct SelectItem {
  ExprPtr expr;  // a Star expression for * and t.*
  std::string alias;
  bool hasAlias = false;
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
};

struct SelectCore {
  std::size_t pos = 0;
  bool distinct = false;
  ExprPtr top;
  std::vector<SelectItem> items;
  std::vector<TableRefPtr> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
};

struct Select {
  std::size_t pos = 0;
  std::vector<SelectCore> cores;
  std::vector<std::string> operators;  // between cores: "UNION", "UNION ALL", "EXCEPT", "INTERSECT"
  std::vector<OrderItem> orderBy;
};

struct ColumnDef {
  std::size_t pos = 0;
  std::string name;
  TypeName type;
  std::string collation;
  bool notNull = false;
  bool primaryKey = false;
  bool unique = false;
  bool identity = false;
  long long identitySeed = 1;
  ExprPtr defaultValue;
  // REFERENCES t(c) on the column.
  Name references;
  std::vector<std::string> referencedColumns;
};

struct TableConstraint {
  enum class Kind { PrimaryKey, Unique, ForeignKey, Check };
  Kind kind = Kind::PrimaryKey;
  std::size_t pos = 0;
  std::string name;  // empty when not named
  std::vector<std::string> columns;
  Name references;
  std::vector<std::string> referencedColumns;
  ExprPtr check;
};

struct IndexColumn {
  std::string name;
  bool descending = false;
};

struct Assignment {
  Name column;  // may be qualified by the target's alias
  ExprPtr value;
  std::size_t pos = 0;
};

enum class StatementKind {
  Select,
  Insert,
  Update,
  Delete,
  CreateTable,
  CreateView,
  CreateIndex,
  DropTable,
  DropView,
  DropIndex,
  AlterTable,
  Truncate,
  If,
  Block,
  SetOption,
  Call,
  Begin,
  Commit,
  Rollback,
};

enum class AlterAction { AddConstraint, DropConstraint, AddColumns, DropColumn };

struct Statement {
  StatementKind kind = StatementKind::Select;
  std::size_t pos = 0;
  std::size_t end = 0;  // byte offset just past the statement

  SelectPtr select;  // Select, Insert ... SELECT, CreateView, Set? no
  Name table;        // the object the statement works on

  // Insert
  std::vector<std::string> columns;
  std::vector<std::vector<ExprPtr>> rows;
  bool defaultValues = false;

  // Update / Delete
  std::vector<Assignment> assignments;
  std::vector<TableRefPtr> from;
  ExprPtr where;

  // CreateTable / AlterTable ADD
  std::vector<ColumnDef> columnDefs;
  std::vector<TableConstraint> constraints;

  // DropTable / DropView: several names
  std::vector<Name> names;
  bool ifExists = false;

  // CreateIndex / DropIndex
  std::string index;
  bool unique = false;
  std::vector<IndexColumn> indexColumns;

  // AlterTable
  AlterAction alter = AlterAction::AddColumns;
  std::string constraint;  // DropConstraint, DropColumn: the name

  // If
  ExprPtr condition;
  StatementPtr thenBranch;
  StatementPtr elseBranch;

  // Block
  std::vector<StatementPtr> body;

  // SetOption: option name (upper case) and value as written
  std::string option;
  std::string value;

  // Call
  Name procedure;
  std::vector<ExprPtr> args;
};

}  // namespace travex::host::sql
