// PACZKA: the journal rule of the decrees import, exported under its table's
// name. It works on the row the running import is handling, with the
// column-type line of the section as its argument; outside an import there
// is no row and it does nothing.
#include <string>

#include "module/exports/export_table.hpp"
#include "module/import/rules/decrees_rules.hpp"

extern "C" {
TRAVEX_API void PACZKA(const char* flags);
}

TRAVEX_EXPORT(PACZKA, "v(s)");

extern "C" void PACZKA(const char* flags) {
  travex::exports::guardedVoid([&] {
    travex::import::RuleContext* c = travex::import::activeDecreesContext();
    if (c == nullptr) return;
    std::string saved = c->flags;
    c->flags = flags ? flags : "";
    travex::import::importJournal(*c);
    c->flags = std::move(saved);
  });
}
