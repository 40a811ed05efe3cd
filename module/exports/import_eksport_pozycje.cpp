// IMPORT_EKSPORT_POZYCJE: the document and order exchange wizard, called
// from the host's document and order browsers and edit windows with the
// kind (1 documents, 2 orders), the document or order and the action.
#include <cstdint>

#include "module/exports/export_table.hpp"
#include "module/wizard/document_wizard.hpp"

extern "C" {
TRAVEX_API void IMPORT_EKSPORT_POZYCJE(std::int32_t kind, double id, std::uint8_t action);
}

TRAVEX_EXPORT(IMPORT_EKSPORT_POZYCJE, "v(irb)");

extern "C" void IMPORT_EKSPORT_POZYCJE(std::int32_t kind, double id, std::uint8_t action) {
  travex::exports::guardedVoid([&] {
    travex::wizard::runImportEksportPozycje(kind, id, action, travex::wizard::defaultDocumentDrivers());
  });
}
