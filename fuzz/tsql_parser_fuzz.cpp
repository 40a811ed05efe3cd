// libFuzzer target for the T-SQL dialect layer. Not part of the normal
// build: scripts/fuzz.sh builds it (fuzz/CMakeLists.txt, clang) and runs it
// briefly on fuzz/corpus/tsql_parser_fuzz/; for a longer run:
//
//   build-fuzz/fuzz/tsql_parser_fuzz -max_len=2048 -max_total_time=300 CORPUS_COPY
//
// Each input is a T-SQL text:
//   1. tokenized and parsed: no input may crash or hang the parser, and a
//      refusal is a Status with a server message number and a text;
//   2. run on an in-memory database through the gateway, so that whatever
//      parses is also translated and executed (an open transaction is
//      rolled back afterwards, keeping the database small).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/parse/parser.hpp"
#include "host/sql/parse/tokenizer.hpp"

namespace {

travex::host::SqliteGateway& gateway() {
  static std::unique_ptr<travex::host::SqliteGateway> g = [] {
    auto opened = travex::host::SqliteGateway::open(":memory:");
    if (!opened) std::abort();
    if (!(*opened)->execute(
            "CREATE TABLE T (ID numeric(18,0), NAZWA varchar(20), D datetime, C decimal(10,2))"))
      std::abort();
    if (!(*opened)->execute("INSERT INTO T VALUES (1, 'Łódź', '2024-01-05', 1.5)")) std::abort();
    return std::move(*opened);
  }();
  return *g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto tokens = travex::host::sql::tokenize(text);
  if (tokens) {
    for (const auto& t : *tokens) {
      if (t.pos > text.size()) std::abort();
    }
  } else if (tokens.status().code() == 0 || tokens.status().message().empty()) {
    std::abort();
  }

  auto batch = travex::host::sql::parseBatch(text);
  if (!batch) {
    if (batch.status().code() == 0 || batch.status().message().empty()) std::abort();
    return 0;
  }

  auto& g = gateway();
  {
    auto cursor = g.query(text);
    if (cursor) {
      travex::SqlRow row;
      for (int i = 0; i < 1000 && (*cursor)->next(row); ++i) {
      }
    } else if (cursor.status().code() == 0) {
      std::abort();
    }
  }
  // A failed rollback leaves the transaction for the next input's statements to meet.
  if (g.inTransaction()) (void)g.rollback();
  return 0;
}
