/*
 * Joins the procedure name current at the time of the call to each failure text.
 */
#include "module/frame/error_reporter.hpp"

namespace travex {

void BasicErrorReporter::report(std::string_view text) {
  std::string entry = procedure_;
  entry += ": ";
  entry += text;
  reports_.push_back(std::move(entry));
}

}  // namespace travex
