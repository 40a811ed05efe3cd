// Building the text rows an XML data procedure returns.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/sql/engine/sqlite_gateway.hpp"

namespace travex::host::db::xmldata {

struct Rows {
  ProcedureResult result;
  explicit Rows(std::vector<std::string> columns) { result.columns = std::move(columns); }
  void add(std::vector<std::string> values) {
    SqlRow row;
    row.reserve(values.size());
    for (std::string& v : values) row.emplace_back(std::move(v));
    result.rows.push_back(std::move(row));
  }
};

}  // namespace travex::host::db::xmldata
