/*
 * Keeps one list of procedure names and signatures for the library, filled by registration objects
 * during static initialisation and then searched by name or index. It also backs the exception
 * guards, turning an escaped exception into an error report. Text results live in a buffer per
 * thread.
 */
#include "module/exports/export_table.hpp"

#include <cstring>
#include <exception>
#include <vector>

#include "module/frame/error_reporter.hpp"
#include "module/kernel/lifecycle.hpp"

namespace travex::exports {
namespace {

struct Entry {
  const char* name;
  const char* signature;
};

// Built on first use, so registrations from other files work whatever order their static objects
// are initialised in.
std::vector<Entry>& table() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void registerExport(const char* name, const char* signature) { table().push_back(Entry{name, signature}); }

const char* exportSignature(const char* name) {
  if (!name) return nullptr;
  for (const auto& e : table()) {
    if (std::strcmp(e.name, name) == 0) return e.signature;
  }
  return nullptr;
}

const char* exportName(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table().size()) return nullptr;
  return table()[static_cast<std::size_t>(index)].name;
}

void reportEscapedException() noexcept {
  // The outer try swallows a throw from the reporter itself, which would otherwise end the process
  // through noexcept.
  try {
    std::exception_ptr p = std::current_exception();
    try {
      if (p) std::rethrow_exception(p);
    } catch (const std::exception& e) {
      errorReporter().report(std::string("unexpected failure: ") + e.what());
      return;
    } catch (...) {
    }
    errorReporter().report("unexpected failure");
  } catch (...) {
  }
}

const char* textResult(std::string text) {
  thread_local std::string buffer;
  buffer = std::move(text);
  return buffer.c_str();
}

}  // namespace travex::exports
