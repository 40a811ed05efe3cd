// The document and order export's procedures: the driver EKSPORT_POZ_DOK
// that the document wizard calls, and its steps, each under its own name.
#include <string_view>

#include "module/documents/document_export.hpp"
#include "module/exports/export_table.hpp"

extern "C" {
TRAVEX_API void EKSPORT_POZ_DOK();
TRAVEX_API void NAGLOWEK_POZ_DOK();
TRAVEX_API void SUMA_POSTEPU_POZ_DOK();
TRAVEX_API void EKSPORT_SEKCJI_POZ_DOK(const char* table);
TRAVEX_API void FORM_NAGLOWEK_POZ_DOK(const char* table);
TRAVEX_API void EKSPORT_TAB_POZ_DOK(const char* table);
}

// The signature text has to agree with the declaration above: "v()" stands for a void procedure
// without arguments, "v(s)" for one that takes a const char*. Change both together.
TRAVEX_EXPORT(EKSPORT_POZ_DOK, "v()");
TRAVEX_EXPORT(NAGLOWEK_POZ_DOK, "v()");
TRAVEX_EXPORT(SUMA_POSTEPU_POZ_DOK, "v()");
TRAVEX_EXPORT(EKSPORT_SEKCJI_POZ_DOK, "v(s)");
TRAVEX_EXPORT(FORM_NAGLOWEK_POZ_DOK, "v(s)");
TRAVEX_EXPORT(EKSPORT_TAB_POZ_DOK, "v(s)");

namespace {
// A std::string_view must not be built from a null pointer, so null becomes an empty name. The
// view does not copy the text; the caller's string has to stay valid during the call.
std::string_view name(const char* table) { return table ? std::string_view(table) : std::string_view(); }
}  // namespace

extern "C" void EKSPORT_POZ_DOK() {
  // The procedure returns nothing, so the export's result is dropped here.
  travex::exports::guardedVoid([] { (void)travex::documents::runDocumentExportFromState(); });
}

extern "C" void NAGLOWEK_POZ_DOK() {
  travex::exports::guardedVoid([] { travex::documents::writeHeaderStep(); });
}

extern "C" void SUMA_POSTEPU_POZ_DOK() {
  travex::exports::guardedVoid([] { travex::documents::progressTotalStep(); });
}

extern "C" void EKSPORT_SEKCJI_POZ_DOK(const char* table) {
  // A null table reaches the step as an empty name, as in the two procedures below.
  travex::exports::guardedVoid([&] { travex::documents::sectionStep(name(table)); });
}

extern "C" void FORM_NAGLOWEK_POZ_DOK(const char* table) {
  travex::exports::guardedVoid([&] { travex::documents::columnHeaderStep(name(table)); });
}

extern "C" void EKSPORT_TAB_POZ_DOK(const char* table) {
  travex::exports::guardedVoid([&] { travex::documents::rowsStep(name(table)); });
}
