// The passthrough records VAX and VAX2: a statement is opened on a record
// and its result rows are read one at a time into the record's text fields.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/frame/sql_gateway.hpp"

namespace travex {

class PassthroughRecord {
 public:
  static constexpr std::size_t kFieldChars = 1000;  // characters per field
  static constexpr std::size_t kVaxFields = 18;
  static constexpr std::size_t kVax2Fields = 55;

  explicit PassthroughRecord(std::size_t fieldCount) : fields_(fieldCount) {}

  // Runs the statement on gateway; the previous result is closed first.
  // Returns 0 on success, else the error code (errorText() tells why).
  int exec(SqlGateway& gateway, std::string_view statement);
  // The same for a statement with parameter markers and their values.
  int exec(SqlGateway& gateway, std::string_view statement, const SqlParams& params);
  // Reads the next row into the fields: columns in order, NULL as empty
  // text, each cut to kFieldChars characters; columns beyond fieldCount()
  // are dropped, missing ones left empty. Returns 0, or non-zero past the
  // last row or on a failure.
  int next();
  void close();
  bool isOpen() const { return cursor_ != nullptr; }

  std::size_t fieldCount() const { return fields_.size(); }
  // Field i, 0-based (the host numbers them from 1: VAX:F1 is field(0)).
  const std::string& field(std::size_t i) const { return fields_.at(i); }
  void clear();

  int errorCode() const { return errorCode_; }
  const std::string& errorText() const { return errorText_; }

 private:
  int open(Result<std::unique_ptr<SqlCursor>> result);
  std::vector<std::string> fields_;
  std::unique_ptr<SqlCursor> cursor_;
  SqlRow row_;
  int errorCode_ = 0;
  std::string errorText_;
};

}  // namespace travex
