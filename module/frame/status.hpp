// Status and Result<T>: how expected failures travel. Programmer errors
// assert instead; nothing throws across an exported procedure.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace travex {

class [[nodiscard]] Status {
 public:
  Status() = default;  // ok
  static Status ok() { return Status(); }
  static Status error(std::string message, int code = 1) { return Status(code, std::move(message)); }

  bool isOk() const { return code_ == 0; }
  explicit operator bool() const { return isOk(); }
  int code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  // A code of 0 is stored as 1, because isOk() looks at nothing but the code: error("x", 0) must
  // still read as a failure.
  Status(int code, std::string message) : code_(code == 0 ? 1 : code), message_(std::move(message)) {}
  int code_ = 0;
  std::string message_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  // Takes failures only. An ok status here would give a Result that is not ok, since value_ is
  // empty, while status() reports success.
  Result(Status status) : status_(std::move(status)) { assert(!status_.isOk()); }  // NOLINT

  bool isOk() const { return value_.has_value(); }
  explicit operator bool() const { return isOk(); }
  // After success this is the default status, ok with an empty message, since the value
  // constructor leaves status_ alone.
  const Status& status() const { return status_; }
  // Test isOk() first: with NDEBUG the assert is gone, and reading an empty optional is undefined.
  T& value() {
    assert(value_);
    return *value_;
  }
  const T& value() const {
    assert(value_);
    return *value_;
  }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace travex
