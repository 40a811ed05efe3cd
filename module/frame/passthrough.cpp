/*
 * Holds one open cursor and copies its rows into a fixed set of text fields. exec() must succeed
 * before next() can deliver, and close() drops the cursor but not the fields: they keep the last
 * row until another is read or clear() runs.
 */
#include "module/frame/passthrough.hpp"

#include "module/frame/text.hpp"

namespace travex {

int PassthroughRecord::exec(SqlGateway& gateway, std::string_view statement) {
  // Closed before the new statement runs, so if that fails no old result stays open and next()
  // returns 33.
  close();
  return open(gateway.query(statement));
}

int PassthroughRecord::exec(SqlGateway& gateway, std::string_view statement, const SqlParams& params) {
  close();
  return open(gateway.queryBound(statement, params));
}

int PassthroughRecord::open(Result<std::unique_ptr<SqlCursor>> result) {
  if (!result) {
    errorCode_ = result.status().code();
    errorText_ = result.status().message();
    return errorCode_;
  }
  cursor_ = std::move(result.value());
  errorCode_ = 0;
  errorText_.clear();
  return 0;
}

int PassthroughRecord::next() {
  if (!cursor_) {
    errorCode_ = 33;  // no open result
    errorText_ = "no open result";
    return errorCode_;
  }
  if (!cursor_->next(row_)) {
    if (!cursor_->status().isOk()) {
      errorCode_ = cursor_->status().code();
      errorText_ = cursor_->status().message();
    } else {
      errorCode_ = 33;  // past the last row
      errorText_.clear();
    }
    return errorCode_;
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // With 3 columns and 18 fields, fields 3 to 17 are emptied, so nothing of an earlier row
    // remains.
    if (i < row_.size() && row_[i]) {
      const std::string& v = *row_[i];
      fields_[i] = v.size() <= kFieldChars ? v : text::left(v, kFieldChars);
    } else {
      fields_[i].clear();
    }
  }
  errorCode_ = 0;
  return 0;
}

void PassthroughRecord::close() { cursor_.reset(); }

void PassthroughRecord::clear() {
  for (auto& f : fields_) f.clear();
}

}  // namespace travex
