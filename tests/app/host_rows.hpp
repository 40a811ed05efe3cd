// What the tests of kronva on either engine compare: the host database of a
// file or a server as kronva opens it, the rows of a query on it, and the
// table sections of an exchange file, each in one text form and sorted, so
// that a file and a server database holding the same rows read alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/sql/pg/pg_gateway.hpp"
#include "tests/app/file_text.hpp"
#include "tests/exchange/export_fixture.hpp"

namespace travex::testing {

// The host database of a file or a server, as kronva opens it.
inline std::unique_ptr<SqlGateway> openHostDatabaseOf(const std::string& db) {
  if (host::db::isServerUri(db)) {
    auto opened = host::db::openServerHostDatabase(db);
    EXPECT_TRUE(opened) << opened.status().message();
    if (opened) return std::move(*opened);
  } else {
    auto opened = host::db::openHostDatabase(db);
    EXPECT_TRUE(opened) << opened.status().message();
    if (opened) return std::move(*opened);
  }
  return nullptr;
}

// The rows of a query, fields joined, sorted.
inline std::vector<std::string> sortedRows(SqlGateway& gateway, const std::string& query) {
  auto cursor = gateway.query(query);
  if (!cursor) return {"failed: " + cursor.status().message()};
  std::vector<std::string> rows;
  SqlRow row;
  while ((*cursor)->next(row)) {
    std::string line;
    for (const SqlValue& v : row) line += v.value_or("NULL") + "|";
    rows.push_back(std::move(line));
  }
  if (!(*cursor)->status()) rows.push_back("failed: " + (*cursor)->status().message());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// A file's table sections: the declared count, the types and the rows,
// sorted, of each; the header (which names the database) and the order of
// rows aside.
inline std::map<std::string, std::vector<std::string>> sectionsOf(const std::string& path) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& s : exchange::testing::readSections(slurp(path))) {
    std::vector<std::string>& rows = out[s.table];
    rows.push_back("declared " + std::to_string(s.declared) + ", types " + s.types);
    std::vector<std::string> values;
    for (const auto& r : s.rows) {
      std::string line;
      for (const std::string& v : r) line += v + "|";
      values.push_back(std::move(line));
    }
    std::sort(values.begin(), values.end());
    rows.insert(rows.end(), values.begin(), values.end());
  }
  return out;
}

}  // namespace travex::testing
