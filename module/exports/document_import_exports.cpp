// The document and order import's procedures: the driver
// IMPORT_DANYCH_POZ_DOK_MAG that the document wizard calls, the value
// lookups of its table rules and its steps, each under its own name.
#include <cstdint>
#include <string_view>

#include "module/documents/document_import.hpp"
#include "module/exports/export_table.hpp"
#include "module/wizard/document_wizard.hpp"

extern "C" {
TRAVEX_API void IMPORT_DANYCH_POZ_DOK_MAG(std::uint8_t setToday);
TRAVEX_API std::int32_t IMPORT_MODULU_POZ_DOK(std::int32_t line);
TRAVEX_API std::int32_t IMPORT_SEKCJI_POZ_DOK(std::int32_t line, const char* table);
TRAVEX_API const char* WSTAW(const char* column);
TRAVEX_API const char* WSTAW_DLAPOZYCJI(const char* column);
TRAVEX_API void ZATWIERDZ_DOKUMENTY_MP(std::uint8_t setToday);
TRAVEX_API void ZATWIERDZ_ZAMOWIENIA(std::uint8_t setToday);
TRAVEX_API void SPRAWDZ_PRZERWANIE();
}

// The signature text must match the declaration: b is the std::uint8_t flag, i the std::int32_t
// line, s a const char*, and the letter before the bracket is the return type.
TRAVEX_EXPORT(IMPORT_DANYCH_POZ_DOK_MAG, "v(b)");
TRAVEX_EXPORT(IMPORT_MODULU_POZ_DOK, "i(i)");
TRAVEX_EXPORT(IMPORT_SEKCJI_POZ_DOK, "i(is)");
TRAVEX_EXPORT(WSTAW, "s(s)");
TRAVEX_EXPORT(WSTAW_DLAPOZYCJI, "s(s)");
TRAVEX_EXPORT(ZATWIERDZ_DOKUMENTY_MP, "v(b)");
TRAVEX_EXPORT(ZATWIERDZ_ZAMOWIENIA, "v(b)");
TRAVEX_EXPORT(SPRAWDZ_PRZERWANIE, "v()");

namespace {
// Turns null into an empty view, since a std::string_view cannot be built from a null pointer. The
// view borrows the caller's text for the duration of the call.
std::string_view text(const char* value) { return value ? std::string_view(value) : std::string_view(); }
}  // namespace

extern "C" void IMPORT_DANYCH_POZ_DOK_MAG(std::uint8_t setToday) {
  travex::exports::guardedVoid([&] {
    travex::documents::DocumentImportRequest request;
    // Exactly 1 means yes. Any other byte, such as 2 or 255, counts as no, and the approval
    // procedures below read the flag in the same way.
    request.setToday = setToday == 1;
    // Here the wizard's state says whether the document is a receipt; the command-line job looks
    // it up in the database instead.
    request.receipt = travex::wizard::documentWizardState().receipt;
    (void)travex::documents::runDocumentImport(request);
  });
}

extern "C" std::int32_t IMPORT_MODULU_POZ_DOK(std::int32_t line) {
  // The second argument is the fallback result: if the step throws, the caller gets back the line
  // it passed in, so a call with 120 returns 120.
  return travex::exports::guarded([&] { return travex::documents::importModuleStep(line); }, line);
}

extern "C" std::int32_t IMPORT_SEKCJI_POZ_DOK(std::int32_t line, const char* table) {
  return travex::exports::guarded([&] { return travex::documents::importSectionStep(line, text(table)); },
                                  line);
}

extern "C" const char* WSTAW(const char* column) {
  // The looked-up text passes through textResult because a pointer into a local string would
  // dangle after the return. The fallback is a literal, which lives as long as the program; its
  // cast gives it the function's return type.
  return travex::exports::guarded(
      [&] { return travex::exports::textResult(travex::documents::lookupValue(text(column))); },
      static_cast<const char*>(""));
}

extern "C" const char* WSTAW_DLAPOZYCJI(const char* column) {
  return travex::exports::guarded(
      [&] { return travex::exports::textResult(travex::documents::lookupPositionValue(text(column))); },
      static_cast<const char*>(""));
}

extern "C" void ZATWIERDZ_DOKUMENTY_MP(std::uint8_t setToday) {
  // The result is discarded, so the caller cannot learn from this procedure how the approval went.
  travex::exports::guardedVoid(
      [&] { (void)travex::documents::approveImportedDocuments(setToday == 1, nullptr); });
}

extern "C" void ZATWIERDZ_ZAMOWIENIA(std::uint8_t setToday) {
  travex::exports::guardedVoid(
      [&] { (void)travex::documents::approveImportedOrders(setToday == 1, nullptr); });
}

extern "C" void SPRAWDZ_PRZERWANIE() {
  // Takes no argument and returns nothing, so a stop does not show in this call itself.
  travex::exports::guardedVoid([] { travex::documents::checkStop(); });
}
