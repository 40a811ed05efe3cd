// The recursive-descent parser behind parseBatch(), shared by its source
// files. A syntax error unwinds the descent as a ParseError and is turned
// into a Status by parseBatch(); it never leaves the parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/sql/parse/ast.hpp"
#include "host/sql/parse/tokenizer.hpp"
#include "module/frame/status.hpp"

namespace travex::host::sql {

// Keywords in upper case, for messages and lookups.
std::string upperAscii(std::string_view s);

struct ParseError {
  Status status;
};

class Parser {
 public:
  Parser(std::string_view text, std::vector<Token> tokens) : text_(text), tokens_(std::move(tokens)) {}

  std::vector<StatementPtr> batch();

  // Expressions and queries (parser_expr.cpp).
  ExprPtr expression();
  SelectPtr select();
  std::vector<TableRefPtr> tableSources();

 private:
  // Statements (parser.cpp).
  StatementPtr statement();
  StatementPtr insertStatement();
  StatementPtr updateStatement();
  StatementPtr deleteStatement();
  // The end UPDATE and DELETE share: [FROM sources] [WHERE condition].
  void fromAndWhere(Statement& s);
  StatementPtr ifStatement();
  StatementPtr beginStatement();
  StatementPtr setStatement();
  StatementPtr callStatement(bool odbcEscape);
  StatementPtr execStatement();
  StatementPtr execArguments(std::size_t start);
  StatementPtr transactionEnd(StatementKind kind);

  // DDL (parser_ddl.cpp).
  StatementPtr createStatement();
  StatementPtr dropStatement();
  StatementPtr alterStatement();
  StatementPtr createTable(std::size_t pos);
  StatementPtr createIndex(std::size_t pos);
  StatementPtr createView(std::size_t pos);
  ColumnDef columnDefinition();
  TableConstraint tableConstraint(std::string name);
  TypeName typeName();
  std::vector<std::string> columnList();
  void skipFilegroup();

  // Expression pieces (parser_expr.cpp).
  ExprPtr orExpr();
  ExprPtr andExpr();
  ExprPtr notExpr();
  ExprPtr predicate();
  ExprPtr additive();
  ExprPtr multiplicative();
  ExprPtr unary();
  ExprPtr primary();
  ExprPtr caseExpr(std::size_t pos);
  ExprPtr functionCall(Name name, std::size_t pos);
  ExprPtr castExpr(std::size_t pos, bool convert);
  SelectCore selectCore();
  SelectItem selectItem();
  TableRefPtr tableSource();
  TableRefPtr tablePrimary();
  void tableHints();
  std::string optionalAlias();

 public:
  // Token access.
  const Token& peek(std::size_t ahead = 0) const {
    const std::size_t k = pos_ + ahead;
    return k < tokens_.size() ? tokens_[k] : tokens_.back();
  }
  const Token& take() {
    const Token& t = peek();
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool accept(std::string_view keyword) {
    if (!peek().is(keyword)) return false;
    take();
    return true;
  }
  bool acceptOp(std::string_view op) {
    if (!peek().isOp(op)) return false;
    take();
    return true;
  }
  void expect(std::string_view keyword);
  void expectOp(std::string_view op);
  [[noreturn]] void fail(const Token& at, const std::string& expected) const;
  [[noreturn]] void unsupported(const Token& at, const std::string& what) const;
  [[noreturn]] void unsupported(std::size_t pos, const std::string& what) const;

  // A bare non-reserved word or a quoted name.
  bool atName() const;
  std::string namePart(const std::string& expected);
  Name multipartName(const std::string& expected);
  // True when the token starts a new statement of a batch.
  bool atStatementStart() const;

  // Guards the descent against input nested beyond reason.
  struct Depth {
    explicit Depth(Parser& p);
    ~Depth() { --parser.depth_; }
    Parser& parser;
  };

 private:
  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace travex::host::sql
