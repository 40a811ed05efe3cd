// Error texts and numbers as SQL Server reports them. The engine's own
// messages are translated where the server has an equivalent, so callers
// see one kind of text whatever went wrong.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "module/frame/status.hpp"

namespace travex::host::sql {

// The server's message numbers, used as Status codes.
enum ServerError : int {
  kSyntaxError = 102,
  kUnknownFunction = 195,
  kInvalidColumn = 207,
  kInvalidObject = 208,
  kConversionFailed = 245,
  kDateConversion = 241,
  kNotNull = 515,
  kConstraintConflict = 547,
  kUnbound = 4104,
  kDuplicateKey = 2627,
  kDuplicateIndexKey = 2601,
  kObjectExists = 2714,
  kUnknownProcedure = 2812,
  kNotAConstraint = 3728,
  kCannotDropIndex = 3701,
  kCannotDropTable = 3701,
  kTruncation = 8152,
  kArithmeticOverflow = 8115,
  kDivideByZero = 8134,
  kLockTimeout = 1222,
  kTransaction = 3902,
  kReadOnlyDatabase = 3906,
  kParameterMismatch = 8178,
  kUnsupported = 40000,
  kEngine = 50000,
};

Status serverError(int code, std::string message);

// The engine's failure (rc and the connection's message) in the server's
// words.
Status engineError(sqlite3* db, int rc);
Status engineMessage(std::string_view message, int rc);

}  // namespace travex::host::sql
