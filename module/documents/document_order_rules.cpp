// The rules of the orders of an orders file, of their positions and of the
// serial codes of positions (of orders or of warehouse documents).
//
// Orders are always added, never matched: a second import of the same file
// adds them again. An order goes to the current company and warehouse with
// its contractor, payer and recipient translated (the type, employee and
// user of the source left empty: the approval sets the type); one whose
// contractor did not arrive is not written. A position is added through RM_DodajPozycjeZamowienia under the
// identifier the rule passes it, and only a position the procedure took is
// recorded in POZ_ZAM_TYM.
#include <string>

#include "module/documents/document_builders.hpp"
#include "module/documents/document_rule_support.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/import/sql_literals.hpp"

namespace travex::documents::rules {

using import::isPositive;
using import::RuleContext;

namespace {

// A whole number from 0 to 255 (a byte); 0 for anything else.
Sql byteValue(const RuleContext& c, std::string_view column) {
  const double v = positionValue(c, column);
  if (!(v >= 0 && v <= 255)) return Sql::integer(0);
  return Sql::integer(static_cast<long long>(v));
}

}  // namespace

void importOrder(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import zamówienia o numerze " + c.value("NUMER"));
  if (!isPositive(c.idOf("ID_ZAMOWIENIA"))) {
    c.skipped("ZAMOWIENIE", "ID_ZAMOWIENIA", c.value("ID_ZAMOWIENIA"), "identyfikator nie jest liczba");
    return;
  }
  const bool hasContractor = !c.absent("ID_KONTRAHENTA");
  // 1. The mapping row.
  {
    Sql columns = "ID_STARE, NUMER";
    Sql values = c.number("ID_ZAMOWIENIA") + ", " + c.text("NUMER");
    if (!doc.state.internetOrderFormat) {
      columns += ", ID_MAGAZYNU_STARE";
      values += ", " + c.number("ID_MAGAZYNU");
    }
    if (hasContractor) {
      columns += ", ID_KONTRAHENTA_STARE";
      values += ", " + c.number("ID_KONTRAHENTA");
    }
    if (!c.exec("INSERT INTO ZAMOWIENIE_TYM (" + columns + ") VALUES (" + values + ")")) {
      c.insertFailure("ZAMOWIENIE_TYM", "ID_STARE", c.value("ID_ZAMOWIENIA"));
      return;
    }
  }
  // 2. The order: its contractor translated, its number the next identifier.
  SqlId contractor;
  if (hasContractor) {
    contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));
    if (!isPositive(contractor)) {
      notWritten(c, "ZAMOWIENIE", "ID_ZAMOWIENIA",
                 "brak odpowiednika kontrahenta ID_KONTRAHENTA=" + c.value("ID_KONTRAHENTA"));
      return;
    }
  }
  const SqlId number = c.nextId("ZAMOWIENIE", "ID_ZAMOWIENIA");
  // The payer and the recipient are contractors of the file as well.
  auto contractorOf = [&](std::string_view column) {
    if (c.absent(column)) return Sql::null();
    SqlId id = c.translate("KONTRAHENT_TYM", c.value(column));
    return isPositive(id) ? Sql(id) : Sql::null();
  };
  import::InsertLists lists =
      documentInsertLists(c, {"ID_ZAMOWIENIA", "ID_KONTRAHENTA", "NUMER", "FLAGA_STANU", "ID_PLATNIKA",
                              "ID_ODBIORCY", "ID_TYPU", "ID_PRACOWNIKA", "ID_UZYTKOWNIKA"});
  const Sql ownValues = Sql(currentCompany()) + ", " + Sql(currentWarehouse()) + ", " +
                        (isPositive(contractor) ? Sql(contractor) : Sql::null()) + ", " +
                        Sql::quoted(number.text()) + ", 0, " + contractorOf("ID_PLATNIKA") + ", " +
                        contractorOf("ID_ODBIORCY") + ", NULL, NULL, NULL";
  if (!c.exec(RuleContext::insertStatement(
          "ZAMOWIENIE",
          "ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, NUMER, FLAGA_STANU, ID_PLATNIKA, "
          "ID_ODBIORCY, ID_TYPU, ID_PRACOWNIKA, ID_UZYTKOWNIKA",
          ownValues, lists))) {
    c.insertFailure("ZAMOWIENIE", "ID_ZAMOWIENIA", c.value("ID_ZAMOWIENIA"));
    return;
  }
  c.inserted();
  // 3. The new order in the mapping row.
  const SqlId order = c.lookupId("SELECT max(ID_ZAMOWIENIA) FROM ZAMOWIENIE");
  if (!c.exec("UPDATE ZAMOWIENIE_TYM SET ID_NOWE=" + order + ", ID_MAGAZYNU_NOWE=" + Sql(currentWarehouse()) +
              ", ID_KONTRAHENTA_NOWE=" + (isPositive(contractor) ? Sql(contractor) : Sql::null()) +
              " WHERE ID_STARE=" + c.number("ID_ZAMOWIENIA"))) {
    hostRuntime().fatalError(c.errorText());
  }
}

void importOrderPosition(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import pozycji zamowienia o id=" + c.value("ID_POZYCJI_ZAMOWIENIA"));
  // 1. The mapping row.
  if (!c.exec("INSERT INTO POZ_ZAM_TYM (ID_STARE, ID_ZAMOWIENIA_STARE, ID_ARTYKULU_STARE) VALUES (" +
              c.number("ID_POZYCJI_ZAMOWIENIA") + ", " + c.number("ID_ZAMOWIENIA") + ", " +
              c.number("ID_ARTYKULU") + ")")) {
    c.insertFailure("POZ_ZAM_TYM", "ID_STARE", c.value("ID_POZYCJI_ZAMOWIENIA"));
    return;
  }
  // 2. The article.
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  if (!isPositive(article)) {
    notWritten(c, "POZYCJA_ZAMOWIENIA", "ID_POZYCJI_ZAMOWIENIA",
               "brak odpowiednika artykulu ID_ARTYKULU=" + c.value("ID_ARTYKULU"));
    return;
  }
  // 3. The order.
  if (doc.state.orderMode != 2) {
    const SqlId order = c.translate("ZAMOWIENIE_TYM", c.value("ID_ZAMOWIENIA"));
    doc.state.givenId = std::stod(order.str());
  }
  const SqlId order = SqlId::ofHost(doc.state.givenId);
  if (!isPositive(order)) {
    notWritten(c, "POZYCJA_ZAMOWIENIA", "ID_POZYCJI_ZAMOWIENIA",
               "brak zamowienia ID_ZAMOWIENIA=" + c.value("ID_ZAMOWIENIA"));
    return;
  }
  // 4, 5. The position under the next identifier.
  const SqlId position = c.nextId("POZYCJA_ZAMOWIENIA", "ID_POZYCJI_ZAMOWIENIA");
  SqlList args;
  args.add(position);
  args.add(order);
  args.add(article);
  args.add(plainText(c, "KOD_VAT"));
  args.add(positionNumber(c, "ZAMOWIONO"));
  args.add(Sql::integer(0));
  args.add(Sql::integer(0));
  args.add(Sql::integer(0));
  args.add(positionNumber(c, "CENA_NETTO"));
  args.add(positionNumber(c, "CENA_BRUTTO"));
  args.add(positionNumber(c, "CENA_NETTO_WAL"));
  args.add(positionNumber(c, "CENA_BRUTTO_WAL"));
  args.add(positionNumber(c, "PRZELICZNIK"));
  args.add(plainText(c, "JEDNOSTKA"));
  args.add(absoluteNumber(c, "NARZUT"));
  args.add(plainText(c, "OPIS"));
  args.add(Sql::integer(positionValue(c, "NARZUT") < 0 ? 2 : 0));
  args.add(byteValue(c, "TRYBREJESTRACJI"));
  args.add(Sql::integer(0));
  if (!c.exec("call RM_DodajPozycjeZamowienia(" + args.sql() + ")")) {
    hostRuntime().fatalError(c.errorText());
    c.failed();
    return;
  }
  hostRuntime().closeSql();
  c.inserted();
  // 6. The position the procedure took, by the identifier passed to it.
  if (!c.exec("UPDATE POZ_ZAM_TYM SET ID_NOWE=" + position + ", ID_ZAMOWIENIA_NOWE=" + order +
              ", ID_ARTYKULU_NOWE=" + article + " WHERE ID_STARE=" + c.number("ID_POZYCJI_ZAMOWIENIA"))) {
    c.updateFailure("POZ_ZAM_TYM", "ID_STARE", c.value("ID_POZYCJI_ZAMOWIENIA"), position);
  }
}

void importSerialCode(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import kodu egzemplarza " + c.value("KOD_EGZEMPLARZA"));
  const bool ofOrder = doc.state.orderMode != 0;
  const std::string_view positionColumn = ofOrder ? "ID_POZYCJI_ZAMOWIENIA" : "ID_POZYCJI_DOK_MAG";
  const Sql mapping = ofOrder ? Sql("INSERT INTO KOD_EGZEMPLARZA_TYM (ID_STARE, ID_POZ_ZAM_STARE) VALUES (")
                              : Sql("INSERT INTO KOD_EGZEMPLARZA_TYM (ID_STARE, ID_POZ_DOK_STARE) VALUES (");
  if (!c.exec(mapping + c.number("ID_KODU") + ", " + c.number(positionColumn) + ")")) {
    c.insertFailure("KOD_EGZEMPLARZA_TYM", "ID_STARE", c.value("ID_KODU"));
    return;
  }
  const SqlId position =
      c.translate(ofOrder ? SqlName("POZ_ZAM_TYM") : SqlName("POZ_DOK_MAG_TYM"), c.value(positionColumn));
  if (!isPositive(position)) {
    const std::string why =
        "brak odpowiednika pozycji " + std::string(positionColumn) + "=" + c.value(positionColumn);
    if (!ofOrder && doc.skippedPositions.contains(c.idOf(positionColumn).str())) {
      // A code of a position of a document the user skipped.
      c.log.insertFailure("KOD_EGZEMPLARZA", "ID_KODU", c.value("ID_KODU"), why);
      doc.skip("KOD_EGZEMPLARZA", "serial codes skipped: their documents were skipped");
      return;
    }
    notWritten(c, "KOD_EGZEMPLARZA", "ID_KODU", why);
    return;
  }
  const Sql insert =
      ofOrder ? Sql("INSERT INTO KOD_EGZEMPLARZA (KOD_EGZEMPLARZA, ID_POZYCJI_ZAMOWIENIA) VALUES (")
              : Sql("INSERT INTO KOD_EGZEMPLARZA (KOD_EGZEMPLARZA, ID_POZYCJI_DOK_MAG) VALUES (");
  if (!c.exec(insert + c.text("KOD_EGZEMPLARZA") + ", " + position + ")")) {
    c.insertFailure("KOD_EGZEMPLARZA", "ID_KODU", c.value("ID_KODU"));
    return;
  }
  c.inserted();
}

}  // namespace travex::documents::rules
