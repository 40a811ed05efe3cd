// The table rules of the prices module (CENY): contractor price lists,
// individual (group) price lists and group prices of categories. Each row
// is matched in the target by the pair it joins (translated through the
// mapping tables of the sections and modules before it) and updated or
// inserted; the price reference is set afterwards. SPRZEDAZ_ZAKUP is not
// a key column in this module (the driver leaves it out), so the builders
// copy it like any other column.
//
// The warehouse, category, unit and article sections of the module go to
// the articles rules (articles_dispatch.cpp).
#pragma once

#include <string_view>

#include "module/import/rules/rule_context.hpp"

namespace travex::import {

void importContractorPriceList(RuleContext& c);  // CENNIK_KONTRAHENTA
void importGroupPriceList(RuleContext& c);       // CENNIK_INDYWIDUALNY
void importGroupPrice(RuleContext& c);           // CENA_GRUPY

// The rule of a price-list table within the CENY module; null for any
// other module or table.
TableRule pricesModuleRule(std::string_view module, std::string_view table);

}  // namespace travex::import
