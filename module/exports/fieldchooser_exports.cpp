// Exported procedures of the field chooser's family: the field chooser
// window, the article transfer list and transfer names, and the three
// procedures the host may call that have no effect.
#include <cstdint>

#include "module/exports/export_table.hpp"
#include "module/fieldchooser/article_fields.hpp"
#include "module/fieldchooser/field_chooser_window.hpp"
#include "module/frame/error_reporter.hpp"
#include "module/kernel/lifecycle.hpp"

extern "C" {
TRAVEX_API void WYBIERZPOLA(const char* kind);
// Called from C code by symbol name, so the names in this block must stay unmangled and match the
// names registered below.
TRAVEX_API void LADUJKOLEJKEPOLARTYKULU();
TRAVEX_API const char* POBIERZPOLEARTYKUTRANSFER(const char* name);
TRAVEX_API void XML_GENERATOR();
TRAVEX_API void GENERUJ_ZAPYTANIE();
TRAVEX_API std::int32_t WALIDUJ_POZIOMY(std::uint8_t a, std::uint8_t b, std::int32_t* c, std::int32_t* d,
                                        std::uint8_t e);
}

TRAVEX_EXPORT(WYBIERZPOLA, "v(s)");
TRAVEX_EXPORT(LADUJKOLEJKEPOLARTYKULU, "v()");
TRAVEX_EXPORT(POBIERZPOLEARTYKUTRANSFER, "s(s)");
TRAVEX_EXPORT(XML_GENERATOR, "v()");
TRAVEX_EXPORT(GENERUJ_ZAPYTANIE, "v()");
// The text must follow the declaration letter by letter: an integer result, two bytes, two
// integers by reference and one byte. The macro passes it as plain text that the compiler does not
// compare, so change both together.
TRAVEX_EXPORT(WALIDUJ_POZIOMY, "i(bbIIb)");

extern "C" void WYBIERZPOLA(const char* kind) {
  // Null becomes empty text here, so the window code is handed a usable pointer.
  travex::exports::guardedVoid([&] { travex::fieldchooser::runFieldChooser(kind ? kind : ""); });
}

extern "C" void LADUJKOLEJKEPOLARTYKULU() {
  travex::exports::guardedVoid([] {
    travex::Status st = travex::fieldchooser::loadArticleTransferList();
    // A failure can come in two ways: a returned status is reported here, an exception by
    // guardedVoid.
    if (!st) travex::errorReporter().report(st.message());
  });
}

extern "C" const char* POBIERZPOLEARTYKUTRANSFER(const char* name) {
  return travex::exports::guarded(
      [&] {
        // The transfer name is a temporary string that ends with this lambda, so it has to go
        // through textResult before a pointer to it can leave.
        return travex::exports::textResult(travex::fieldchooser::articleFieldTransferName(name ? name : ""));
      },
      static_cast<const char*>(""));
}

extern "C" void XML_GENERATOR() {}

extern "C" void GENERUJ_ZAPYTANIE() {}

// The arguments are ignored: c and d are not written, and the result is 0 for any input.
extern "C" std::int32_t WALIDUJ_POZIOMY(std::uint8_t, std::uint8_t, std::int32_t*, std::int32_t*,
                                        std::uint8_t) {
  return 0;
}
