// IMPORT_EKSPORT: the master-data import/export wizard, called from the
// host's menu.
#include "module/exports/export_table.hpp"
#include "module/wizard/import_eksport_wizard.hpp"

extern "C" {
TRAVEX_API void IMPORT_EKSPORT();
TRAVEX_API void XML_GENERATOR();
}

TRAVEX_EXPORT(IMPORT_EKSPORT, "v()");

extern "C" void IMPORT_EKSPORT() {
  travex::exports::guardedVoid([] {
    travex::wizard::WizardDrivers drivers = travex::wizard::defaultDrivers();
    drivers.xmlGenerator = [] { XML_GENERATOR(); };
    travex::wizard::runImportEksport(drivers);
  });
}
