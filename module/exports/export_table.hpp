// The export table of libtravex.so: every exported procedure with its C
// signature, so that a host (kronva call) can call any of them by name.
//
// Signatures read "R(ARGS)": R is the result, each letter of ARGS one
// argument, in order:
//   v  nothing (result only)
//   s  text: const char*, UTF-8, NUL-terminated; a text result points to a
//      buffer of the calling thread, valid until the next call
//   b  byte: unsigned char
//   i  32-bit integer: int32_t
//   r  real number: double
//   I  32-bit integer by reference: int32_t*
//   h  handle: a pointer to an object of the host's XML parser (a
//      dom::Document, dom::Node or dom::NamedNodeMap of
//      module/frame/xml_dom.hpp) or to an in-memory list of records
//      (xml::RecordQueue); null for none. A handle result is a new object
//      that the caller owns and deletes
//   S  text by reference: char*, a buffer of the caller that the procedure
//      fills with UTF-8 text, NUL-terminated; the argument after it, an
//      'i', is the buffer's size in bytes
// A '?' after an argument letter marks an argument the host may omit (it
// then passes 0 or empty text).
//
// Each export file registers its procedures:
//   extern "C" const char* POBIERZPOLEARTYKUTRANSFER(const char* name);
//   TRAVEX_EXPORT(POBIERZPOLEARTYKUTRANSFER, "s(s)");
// Exported procedures never let an exception out (guarded()).
//
// The library is built with hidden visibility: only what is declared
// TRAVEX_API is exported, that is the procedures of this table and the glue
// the host program calls (travex_host_attach, travex_export_signature,
// travex_export_name and the command-line jobs of batch_jobs.hpp).
#pragma once

#include <string>
#include <utility>

namespace travex::exports {

void registerExport(const char* name, const char* signature);
// The signature of an exported procedure; null when there is none.
const char* exportSignature(const char* name);
// The name of the index-th procedure of the table; null past the end.
const char* exportName(int index);

struct RegisterExport {
  RegisterExport(const char* name, const char* signature) { registerExport(name, signature); }
};

void reportEscapedException() noexcept;

// Runs body; an escaping exception is reported to the current error
// reporter and fallback returned.
template <typename F, typename R>
R guarded(F&& body, R fallback) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    reportEscapedException();
    return fallback;
  }
}
template <typename F>
void guardedVoid(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    reportEscapedException();
  }
}
// A text result of the calling thread (see "s" above).
const char* textResult(std::string text);

}  // namespace travex::exports

#define TRAVEX_API __attribute__((visibility("default")))

#define TRAVEX_EXPORT(name, signature) \
  static const ::travex::exports::RegisterExport travexExport_##name(#name, signature)
