// XMLEXPORT: the XML export window, called from the host's invoice (kind 1)
// and order (kind 2) browsers.
#include <cstdint>

#include "module/exports/export_table.hpp"
#include "module/xml/xml_export_window.hpp"

extern "C" {
TRAVEX_API void XMLEXPORT(std::uint8_t kind);
}

TRAVEX_EXPORT(XMLEXPORT, "v(b)");

extern "C" void XMLEXPORT(std::uint8_t kind) {
  travex::exports::guardedVoid(
      [&] { travex::xml::runXmlExport(kind, travex::xml::defaultXmlExportDrivers()); });
}
