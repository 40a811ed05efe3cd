// The public face of the translator: each call runs one Rewriter.
#include "host/sql/translate/translator.hpp"

#include <utility>

#include "host/sql/translate/translator_internal.hpp"

namespace travex::host::sql {

// Only evaluate is kept as a copy of its own. text is a view, so the batch text must also outlive
// the translator.
Translator::Translator(sqlite3* db, SchemaCache& schema, ConnectionState& state, Evaluator evaluate,
                       std::string_view text)
    : db_(db), schema_(schema), state_(state), evaluate_(std::move(evaluate)), text_(text) {}

// A fresh Rewriter for each call keeps flags such as aliasOutputs_ from carrying over. It refers
// to evaluate_, which is fine as it is gone when the call returns.
Result<Translation> Translator::statement(const Statement& s) {
  return Rewriter(db_, schema_, state_, evaluate_, text_).statement(s);
}

Result<Translation> Translator::condition(const Expr& e) {
  return Rewriter(db_, schema_, state_, evaluate_, text_).condition(e);
}

Result<Translation> Translator::value(const Expr& e) {
  return Rewriter(db_, schema_, state_, evaluate_, text_).value(e);
}

}  // namespace travex::host::sql
