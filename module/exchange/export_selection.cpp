/*
 * Builds the WHERE and ORDER text that decides which rows of a table reach the file. rowSelection
 * takes the company or warehouse condition from baseFilter and appends the marked-only and
 * price-list limits to it as " AND ..." pieces. That works only because baseFilter returns a
 * non-empty " WHERE ..." for each table that gets such a piece, with the whole-company option on
 * or off. Tables without a company or warehouse column of their own are reached through nested
 * selects on their parents.
 */
#include "module/exchange/export_selection.hpp"

#include <algorithm>
#include <array>

#include "module/frame/session.hpp"

namespace travex::exchange {
namespace {

bool isOneOf(std::string_view table, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), table) != names.end();
}

// Filters by the contractor's company, so the table itself needs only ID_KONTRAHENTA and no
// ID_FIRMY column.
Sql inCompanyContractors(const SqlId& company) {
  return " WHERE ID_KONTRAHENTA IN (SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY=" + company + ")";
}

Sql inCompanyWarehouses(const SqlId& company) {
  return " WHERE ID_MAGAZYNU IN (SELECT ID_MAGAZYNU FROM MAGAZYN WHERE ID_FIRMY=" + company + ")";
}

Sql inCompanyGroups(const SqlId& company) {
  return " WHERE ID_GRUPY IN (SELECT ID_GRUPY FROM GRUPA_KONTRAHENTA WHERE ID_FIRMY=" + company + ")";
}

// A bare condition without WHERE or AND: baseFilter puts it after " WHERE " for article tables and
// after " AND " for CENNIK_INDYWIDUALNY.
Sql articlesOfWarehouse(const SqlId& warehouse) {
  return "ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL WHERE ID_MAGAZYNU=" + warehouse + ")";
}

// Banks of the accounts of the given contractors.
Sql banksOf(const Sql& contractors) {
  // The argument is a select yielding one column of contractor numbers. It may itself be a UNION,
  // as it is for both callers, because it stands inside the IN parentheses.
  return " WHERE ID_BANKU IN (SELECT ID_BANKU FROM RACHUNEK_KONTRAHENTA WHERE ID_KONTRAHENTA IN (" +
         contractors + "))";
}

// Articles on the company's contractor and individual price lists.
Sql pricedArticles(const SqlId& company) {
  // UNION drops duplicates, so an article found on both kinds of price list appears once. Both
  // halves carry the company condition; leaving it out of one would let in articles priced by
  // other companies.
  return "SELECT CK.ID_ARTYKULU FROM CENNIK_KONTRAHENTA CK, KONTRAHENT KON WHERE "
         "CK.ID_KONTRAHENTA=KON.ID_KONTRAHENTA AND KON.ID_FIRMY=" +
         company +
         " UNION SELECT CI.ID_ARTYKULU FROM CENNIK_INDYWIDUALNY CI, GRUPA_KONTRAHENTA GR WHERE "
         "CI.ID_GRUPY=GR.ID_GRUPY AND GR.ID_FIRMY=" +
         company;
}

}  // namespace

// The user number of the scope is compared with ID_SESJI, so marks set under another number do not
// count.
Sql markedIds(int usage, const ExportScope& scope) {
  return "SELECT ID FROM ZAZNACZONE WHERE UZYCIE=" + Sql::integer(usage) +
         " AND ID_SESJI=" + SqlId::ofHost(scope.user);
}

// The marks are used twice: as the first half of the union, and to look up the payers. With
// contractor 5 marked and 9 as its payer, the list is 5 and 9, although 9 carries no mark. A null
// ID_PLATNIKA adds nothing, because a null inside IN matches no row.
Sql markedContractorsWithPayers(const ExportScope& scope) {
  const Sql marked = markedIds(kUsageContractors, scope);
  return marked + " UNION SELECT ID_PLATNIKA FROM KONTRAHENT WHERE ID_KONTRAHENTA IN (" + marked + ")";
}

// Components are found through the ID_ARTYKULU_PROD of each marked article, which is matched with
// ID_ARTYKULU in DEFINICJA_PRODUKTU. The lookup goes one level deep: components of a component are
// not followed.
Sql markedArticlesWithComponents(const ExportScope& scope) {
  const Sql marked = markedIds(kUsageArticles, scope);
  return marked +
         " UNION SELECT ID_SKLADNIKA FROM DEFINICJA_PRODUKTU WHERE ID_ARTYKULU IN (SELECT ID_ARTYKULU_PROD "
         "FROM "
         "ARTYKUL WHERE ID_ARTYKULU IN (" +
         marked + "))";
}

// The first matching group returns, so a new table must be put in exactly one of them. A table
// that matches none gets an empty filter and is exported with the rows of every company.
Sql baseFilter(std::string_view table, const ExportOptions& options, const ExportScope& scope) {
  const SqlId company = SqlId::ofHost(scope.company);
  const SqlId warehouse = SqlId::ofHost(scope.warehouse);
  const bool whole = options.wholeCompany;

  // These carry ID_FIRMY themselves, and the whole-company option changes nothing for them.
  if (isOneOf(table, {"FIRMA", "ADRESY_FIRMY", "KONTRAHENT", "KLASYFIKACJA_KONTRAHENTA", "CENA",
                      "GRUPA_KONTRAHENTA", "JEDNOSTKA"})) {
    return " WHERE ID_FIRMY=" + company;
  }
  if (isOneOf(table, {"KONTAKT", "RACHUNEK_KONTRAHENTA", "CENNIK_KONTRAHENTA", "OSOBA_POWIAZANA"})) {
    return inCompanyContractors(company);
  }
  // For company 3 and warehouse 12 this gives " WHERE ID_MAGAZYNU=12", or with the whole company "
  // WHERE ID_MAGAZYNU IN (SELECT ID_MAGAZYNU FROM MAGAZYN WHERE ID_FIRMY=3)".
  if (isOneOf(table, {"MAGAZYN", "KATEGORIA_ARTYKULU", "ARTYKUL", "KOD_KRESKOWY"})) {
    return whole ? inCompanyWarehouses(company) : " WHERE ID_MAGAZYNU=" + warehouse;
  }
  if (table == "CENA_GRUPY") return inCompanyGroups(company);
  // A row here belongs to both a contractor group and an article. The company condition on the
  // group stays in either case; the warehouse condition on the article is added only when the
  // export is limited to the current warehouse.
  if (table == "CENNIK_INDYWIDUALNY") {
    return whole ? inCompanyGroups(company)
                 : inCompanyGroups(company) + " AND " + "  " + articlesOfWarehouse(warehouse);
  }
  // Knows only its article, so the company is reached in two steps, from the article to its
  // warehouse and from there to ID_FIRMY.
  if (isOneOf(table, {"DEFINICJA_PRODUKTU", "ZAMIENNIK", "CENA_ARTYKULU"})) {
    return whole ? " WHERE ID_ARTYKULU IN (SELECT ART.ID_ARTYKULU FROM ARTYKUL ART, MAGAZYN MAG WHERE "
                   "ART.ID_MAGAZYNU=MAG.ID_MAGAZYNU AND MAG.ID_FIRMY=" +
                       company + ")"
                 : " WHERE " + articlesOfWarehouse(warehouse);
  }
  if (table == "CENA_KATEGORII") {
    return whole ? " WHERE ID_KATEGORII IN (SELECT KAT.ID_KATEGORII FROM KATEGORIA_ARTYKULU KAT, MAGAZYN MAG "
                   "WHERE "
                   "KAT.ID_MAGAZYNU=MAG.ID_MAGAZYNU AND MAG.ID_FIRMY=" +
                       company + ")"
                 : " WHERE ID_KATEGORII IN (SELECT ID_KATEGORII FROM KATEGORIA_ARTYKULU WHERE ID_MAGAZYNU=" +
                       warehouse + ")";
  }
  if (isOneOf(table, {"TYP_DOKUMENTU_FINANSOWEGO", "TYP_DOKUMENTU_HANDLOWEGO", "TYP_DOKUMENTU_MAGAZYNOWEGO",
                      "SCHEMAT_KSIEGOWANIA", "LATA_OBROTOWE", "PACZKA"})) {
    return whole ? Sql() : " WHERE ID_FIRMY=" + company;
  }
  if (isOneOf(table, {"INTER_SCHEMAT_TYPDOK", "DEFINICJA_DEKRETU"})) {
    return whole ? Sql()
                 : " WHERE ID_SCHEMATU IN (SELECT ID_SCHEMATU FROM SCHEMAT_KSIEGOWANIA WHERE ID_FIRMY=" +
                       company + ")";
  }
  // Besides its own company, a row must have a symbol that some posting scheme of the same company
  // refers to; document types no scheme uses are left out.
  if (table == "TYP_DOK") {
    return whole
               ? Sql()
               : " WHERE ID_FIRMY=" + company +
                     " AND SYM_TYP_DOK_UZ IN (SELECT INTER.FK_KOD_DOKUMENTU FROM INTER_SCHEMAT_TYPDOK INTER, "
                     "SCHEMAT_KSIEGOWANIA SCHEM WHERE INTER.ID_SCHEMATU=SCHEM.ID_SCHEMATU AND "
                     "SCHEM.ID_FIRMY=" +
                     company + ")";
  }
  // Includes the banks of payers, whose accounts would be missed if only the company's own
  // contractors were searched.
  if (table == "BANKI") {
    return banksOf("SELECT ID_KONTRAHENTA FROM KONTRAHENT WHERE ID_FIRMY=" + company +
                   " UNION SELECT ID_PLATNIKA FROM KONTRAHENT WHERE ID_FIRMY=" + company);
  }
  // Only the tables that hang on no company need no filter; the module
  // totals count the VAT rates of the company.
  if (table == "STAWKA_VAT") return " WHERE ID_FIRMY=" + company;
  return Sql();
}

RowSelection rowSelection(std::string_view table, const ExportOptions& options, const ExportScope& scope) {
  RowSelection sel;
  // Set before the early returns below. The other tables get no order clause, so their rows come
  // in whatever order the database gives them.
  if (table == "CENA") sel.order = " order by ID_CENY_ZAL ";

  // The recursion ends after one level, since ARTYKUL does not enter this branch. It brings along
  // the marked-articles and price-list limits, so the variants follow the ARTYKUL rows even when
  // those are narrowed.
  if (table == "PRODUKT_WARIANT") {
    // The variants of exactly the articles this export writes: every
    // company's and warehouse's variants would otherwise leak into the file.
    sel.where = " WHERE ID_ARTYKULU IN (SELECT ID_ARTYKULU FROM ARTYKUL" +
                rowSelection("ARTYKUL", options, scope).where + ")";
    return sel;
  }

  // Replaces the base filter instead of extending it: the contractor condition has to sit inside
  // the nested select on the accounts, where a trailing AND cannot reach it.
  if (table == "BANKI" && options.markedContractors) {
    sel.where = banksOf(markedContractorsWithPayers(scope));
    return sel;
  }
  sel.where = baseFilter(table, options, scope);

  // Payers are included in all five tables, so an unmarked payer arrives with its contacts and
  // accounts as well as its KONTRAHENT row. The base filter still applies, so the marks cannot
  // bring in another company's contractors.
  if (options.markedContractors && isOneOf(table, {"KONTRAHENT", "KONTAKT", "RACHUNEK_KONTRAHENTA",
                                                   "OSOBA_POWIAZANA", "CENNIK_KONTRAHENTA"})) {
    sel.where += " AND ID_KONTRAHENTA IN (" + markedContractorsWithPayers(scope) + ")";
  }

  if (options.markedArticles) {
    if (table == "ARTYKUL") {
      sel.where += " AND ID_ARTYKULU IN (" + markedArticlesWithComponents(scope) + ")";
    } else if (isOneOf(table, {"KATEGORIA_ARTYKULU", "CENA_KATEGORII"})) {
      // Keeps the categories of marked articles and of their components, so that each selected
      // ARTYKUL row finds its category among the rows chosen here.
      sel.where += " AND ID_KATEGORII IN (SELECT ID_KATEGORII FROM ARTYKUL WHERE ID_ARTYKULU IN (" +
                   markedArticlesWithComponents(scope) + "))";
    } else if (table == "JEDNOSTKA") {
      // Reads as: units of the company that belong to no article, or units
      // of those articles.
      sel.where += " AND ID_ARTYKULU IS NULL OR ID_ARTYKULU IN (" + markedArticlesWithComponents(scope) + ")";
    } else if (isOneOf(table, {"CENNIK_INDYWIDUALNY", "CENNIK_KONTRAHENTA", "KOD_KRESKOWY", "CENA_ARTYKULU",
                               "DEFINICJA_PRODUKTU", "ZAMIENNIK"})) {
      // Uses the marks alone, without components. CENNIK_KONTRAHENTA can pass through both
      // restrictions, and then needs a marked article as well as a selected contractor.
      sel.where += " AND ID_ARTYKULU IN (" + markedIds(kUsageArticles, scope) + ")";
    }
  }

  // Applies when ARTYKUL is written only to support the price lists: articles that no list of the
  // company prices are left out. With marked contractors this limit is not added.
  if (table == "ARTYKUL" && options.contractors && options.prices && !options.articles &&
      !options.markedContractors) {
    sel.where += " AND ID_ARTYKULU in (" + pricedArticles(SqlId::ofHost(scope.company)) + ")";
  }
  return sel;
}

}  // namespace travex::exchange
