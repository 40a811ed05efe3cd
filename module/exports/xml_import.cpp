// XMLIMPORT: the XML import window, called from the host's purchase invoice
// (kind 1) and customer order (kind 2) browsers.
#include <cstdint>

#include "module/exports/export_table.hpp"
#include "module/xml/xml_import_window.hpp"

extern "C" {
TRAVEX_API void XMLIMPORT(std::uint8_t kind);
}

TRAVEX_EXPORT(XMLIMPORT, "v(b)");

extern "C" void XMLIMPORT(std::uint8_t kind) {
  travex::exports::guardedVoid(
      [&] { travex::xml::runXmlImport(kind, travex::xml::defaultXmlImportDrivers()); });
}
