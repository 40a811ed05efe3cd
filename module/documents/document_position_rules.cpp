// The rules of the documents of a document file and of their positions.
//
// A document row (an MW of another warehouse, or an MP) becomes a draft MP
// receipt of the current warehouse: its warehouse is the session's, its
// target warehouse the translation of its own source warehouse, its
// contractor the translation through KONTRAHENT_TYM (NULL when it has
// none or none arrived); the source's employee, cash desk and user mean
// nothing here and are left empty. The receipt type is looked up first: without one
// the document is not written and its positions find no document. The
// document is written in one statement, so it is never left half made.
//
// A position is added through JL_ZatwierdzPozycje, which keeps stock and
// values; positions into a given document are checked first for stock and
// for the document type's rule on services, and a refused one gets two log
// lines and a line of the import report.
#include <cmath>
#include <cstdio>
#include <string>

#include "module/documents/document_builders.hpp"
#include "module/documents/document_rule_support.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/sql_literals.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::documents {
namespace rules {

using import::RuleContext;

// Text that does not parse as a number becomes the literal 0, so a procedure's argument list keeps
// its length and a missing price or quantity is passed as zero, not as NULL.
Sql positionNumber(const RuleContext& c, std::string_view column) {
  if (std::optional<Sql> n = import::numberLiteral(c.value(column))) return *n;
  return Sql::integer(0);
}

// Used where the rules compare a value or test its sign; values that are written go through
// positionNumber or absoluteNumber instead. Text that is not a number counts as 0.
double positionValue(const RuleContext& c, std::string_view column) {
  std::optional<std::string> n = import::plainNumber(c.value(column));
  if (!n) return 0;
  try {
    // std::stod throws when the number is outside the range of a double, even if its text is well
    // formed; such a value counts as 0 and does not end the import.
    return std::stod(*n);
  } catch (...) {
    return 0;
  }
}

// An absent value becomes an empty quoted string, never NULL. Callers that need NULL for a missing
// value must build the literal another way, as the expiry date does.
Sql plainText(const RuleContext& c, std::string_view column) {
  const std::string& v = c.value(column);
  return Sql::quoted(import::isAbsentValue(v) ? std::string_view() : std::string_view(v));
}

// The row's entries and the flags are parallel by index, so the flag at the position of the
// matching name is the column's flag. Names are compared trimmed and without regard to case, and
// the first match wins. The loop stops at the shorter list; a column not found by then is treated
// as a number.
char flagOf(const RuleContext& c, std::string_view column) {
  const std::string name = text::trim(column);
  for (std::size_t i = 0; i < c.row.size() && i < c.flags.size(); ++i) {
    if (text::equalsIgnoreCase(text::trim(c.row.entry(i).name), name)) return c.flags[i];
  }
  return import::kNumberFlag;
}

// The sign is cut from the text itself, so the digits do not pass through a double: "-12.50" gives
// 12.50. The sign is lost here, and callers pass it as a separate argument worked out with
// positionValue.
Sql absoluteNumber(const RuleContext& c, std::string_view column) {
  std::optional<std::string> plain = import::plainNumber(c.value(column));
  if (!plain) return Sql::integer(0);
  std::string digits = *plain;
  if (!digits.empty() && digits.front() == '-') digits.erase(0, 1);
  return import::numberLiteral(digits).value_or(Sql::integer(0));
}

// Both identifiers are read from the session on each call, so a rule follows the company and
// warehouse that are current when its row is imported.
SqlId currentCompany() { return SqlId::ofHost(session().GLO_ID_FIRMY); }
SqlId currentWarehouse() { return SqlId::ofHost(session().GLO_ID_MAGAZYNU); }

void report(DocumentImportContext& doc, const std::string& line) {
  const std::string entry = line + "\r\n";
  // The size limit includes the line break. A line that would pass the limit is dropped whole,
  // never cut, and a shorter one after it can still be added.
  if (doc.importReport.size() + entry.size() <= kReportChars) doc.importReport += entry;
}

// For a row refused by a rule's own check: the caller gives the reason in words, and the row is
// counted as failed. The caller must still return by itself.
void notWritten(RuleContext& c, std::string_view table, std::string_view key, std::string_view why) {
  c.log.insertFailure(table, key, c.value(key), why);
  c.failed();
}

// Four decimals with the idle zeros removed: 2.5 is printed as 2.5000 and becomes "2.5", and 10 is
// printed as 10.0000 and becomes "10". The decimal point stops the loop, so zeros of the whole
// part stay.
std::string quantityText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  std::string out = buffer;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  // A tiny negative value such as -0.00001 is printed as -0.0000 and stripped to "-0"; the sign is
  // removed here.
  return out == "-0" ? "0" : out;
}

}  // namespace rules

namespace {

using import::isPositive;
using import::RuleContext;
using rules::currentCompany;
using rules::currentWarehouse;
using rules::plainText;
using rules::positionNumber;

// The fatal-error prompt with the database's error text.
void fatal(const RuleContext& c) { hostRuntime().fatalError(c.errorText()); }

// Tells only what the host's error code says at the moment of the call, so it is asked directly
// after the lookup it is meant for.
bool failedLookup() { return hostRuntime().errorCode() != 0; }

// What the user (or the answer given beforehand) chose for a document whose
// target warehouse is not the current one.
WarehouseAnswer askWarehouse(RuleContext& c, DocumentImportContext& doc, const std::string& question) {
  // An answer given beforehand settles the matter without a dialog, and for each document of the
  // import in the same way.
  if (doc.warehouseAnswer) return *doc.warehouseAnswer;
  if (!doc.askUnanswered) {
    // When asking is not allowed, only the first open question is kept, and the import stops as if
    // the user had chosen to break off.
    if (c.unansweredQuestion.empty()) c.unansweredQuestion = question;
    return WarehouseAnswer::Stop;
  }
  // Buttons are numbered from 1 in the order of the text. Any result other than 1 or 2 falls to
  // the default and stops, so an unexpected result never lets a document through.
  switch (hostRuntime().messageBox("KRONVA: Pytanie", question, "&Kontynuuj|&Pomiń|P&rzerwij", 1)) {
    case 1:
      return WarehouseAnswer::Continue;
    case 2:
      return WarehouseAnswer::Skip;
    default:
      return WarehouseAnswer::Stop;
  }
}

// Removes the document's mapping row, so that its positions find no document.
void dropDocumentMapping(RuleContext& c) {
  // The row goes by the file's identifier. A failed delete is shown to the user, but the caller
  // carries on.
  if (!c.exec("DELETE FROM DOKUMENT_MAGAZYNOWY_TYM WHERE ID_STARE=" + c.number("ID_DOK_MAGAZYNOWEGO")))
    fatal(c);
}

// Keeps a missing or untranslated identifier from being written as 0 or as an empty piece of SQL
// in a column that refers to another table.
Sql idOrNull(const SqlId& id) { return isPositive(id) ? Sql(id) : Sql::null(); }

// The mapping row is written before any decision about the document. The paths that give the
// document up by choice, for want of a receipt type or after a failed insert therefore have to
// remove it again, while a successful one completes it with the new identifiers. A new early
// return after step 1 must decide which of these applies.
void importDocument(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import  dokumentu magazynowego o numerze " + c.value("NUMER"));
  // This identifier is the key of the mapping row and of the later UPDATE and DELETE, so a row
  // without a usable one is refused before anything is written.
  if (!isPositive(c.idOf("ID_DOK_MAGAZYNOWEGO"))) {
    c.skipped("DOKUMENT_MAGAZYNOWY", "ID_DOK_MAGAZYNOWEGO", c.value("ID_DOK_MAGAZYNOWEGO"),
              "identyfikator nie jest liczba");
    return;
  }
  const bool hasTarget = !c.absent("ID_MAGAZYNU_DOCELOWEGO");
  const bool hasContractor = !c.absent("ID_KONTRAHENTA");
  // 1. The mapping row.
  {
    // The two lists are matched by place, so each optional column must be added together with its
    // value. A column missing from the file is left out of the statement.
    Sql columns = "ID_STARE, ID_MAGAZYNU_STARE, NUMER";
    Sql values = c.number("ID_DOK_MAGAZYNOWEGO") + ", " + c.number("ID_MAGAZYNU") + ", " + c.text("NUMER");
    if (hasTarget) {
      columns += ", ID_MAGAZYNU_DOCELOWEGO_STARE";
      values += ", " + c.number("ID_MAGAZYNU_DOCELOWEGO");
    }
    if (hasContractor) {
      columns += ", ID_KONTRAHENTA_STARE";
      values += ", " + c.number("ID_KONTRAHENTA");
    }
    if (!c.exec("INSERT INTO DOKUMENT_MAGAZYNOWY_TYM (" + columns + ") VALUES (" + values + ")")) {
      c.insertFailure("DOKUMENT_MAGAZYNOWY_TYM", "ID_STARE", c.value("ID_DOK_MAGAZYNOWEGO"));
      return;
    }
  }

  // 2. The target warehouse against the current one.
  SqlId sourceWarehouse;
  bool clearTransfer = false;
  bool skip = false;
  // A document without a target warehouse is not questioned. Its sourceWarehouse stays empty, and
  // the receipt then gets NULL as its target warehouse.
  if (hasTarget) {
    sourceWarehouse = c.translate("MAGAZYN_TYM", c.value("ID_MAGAZYNU"));
    if (failedLookup()) fatal(c);
    // Identifiers of the file and of this database cannot be compared directly, so the two
    // warehouses are matched by symbol: the target's from the mapping table under its old
    // identifier, the current one's from MAGAZYN.
    std::string targetSymbol =
        c.lookupText("SELECT SYMBOL FROM MAGAZYN_TYM WHERE ID_STARE=" + c.number("ID_MAGAZYNU_DOCELOWEGO"));
    if (failedLookup()) fatal(c);
    std::string currentSymbol =
        c.lookupText("SELECT SYMBOL FROM MAGAZYN WHERE ID_MAGAZYNU=" + Sql(currentWarehouse()));
    // Padding is ignored but case is not: "M1  " equals "M1", while "m1" differs and raises the
    // question.
    if (text::trim(targetSymbol) != text::trim(currentSymbol)) {
      const std::string question =
          "Dokument " + c.value("NUMER") + " jako docelowy posiada magazyn o symbolu " + targetSymbol + ", " +
          " który jest różny od bieżącego magazynu (" + currentSymbol + ")! Czy kontynuować?";
      switch (askWarehouse(c, doc, question)) {
        case WarehouseAnswer::Continue:
          // The user accepts a document meant for another warehouse; its ID_MM is then written as
          // NULL in step 5 instead of being taken from the file.
          clearTransfer = true;
          break;
        case WarehouseAnswer::Skip:
          skip = true;
          break;
        case WarehouseAnswer::Stop:
          // The stop code tells the surrounding import that the user ended it. The row itself is
          // counted here neither as inserted nor as failed.
          exchange::stopCode() = exchange::kStoppedByUser;
          return;
      }
    }
  }

  // 3. Only transfers and receipts.
  const std::string kind = text::trim(c.value("RODZAJ_DOKUMENTU"));
  // This test comes before the skip is carried out, so a document of another kind counts as failed
  // even when the user has just chosen to skip it.
  if (kind != "MP" && kind != "MW") {
    hostRuntime().warning("Nieprawidłowy typ dokumentu!");
    c.failed();
    return;
  }

  // 4. A skipped document: the user's choice, not a failure.
  if (skip) {
    dropDocumentMapping(c);
    // The identifier is stored in the form idOf gives it, the same form importDocumentPosition
    // looks up. That lets the positions be reported as skipped along with their document, not as
    // orphans.
    doc.skippedDocuments.insert(c.idOf("ID_DOK_MAGAZYNOWEGO").str());
    doc.skip("DOKUMENT_MAGAZYNOWY", "documents skipped: the answer to the target-warehouse question");
    return;
  }

  // 5. The receipt type of the company, then the document as a receipt of
  // the current warehouse.
  const SqlId receiptType =
      c.lookupId("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=" + Sql(currentCompany()) +
                 " AND SYGNATURA='MP'");
  // Checked before the insert because ID_TYPU of the receipt comes from here. Removing the mapping
  // row keeps the positions from being tied to a document that does not exist.
  if (!isPositive(receiptType)) {
    c.log.insertFailure("DOKUMENT_MAGAZYNOWY", "ID_DOK_MAGAZYNOWEGO", c.value("ID_DOK_MAGAZYNOWEGO"),
                        "brak typu dokumentu magazynowego MP w firmie");
    c.failed();
    dropDocumentMapping(c);
    return;
  }
  SqlId contractor;
  // Unlike importOrder, which refuses an order whose contractor has no counterpart, a receipt is
  // written without one.
  if (hasContractor) contractor = c.translate("KONTRAHENT_TYM", c.value("ID_KONTRAHENTA"));

  import::InsertLists lists = documentInsertLists(
      c, {"ID_DOK_MAGAZYNOWEGO", "ID_ZAMOWIENIA", "ID_KONTRAHENTA", "ID_MAGAZYNU_DOCELOWEGO",
          "ID_DOKUMENTU_HANDLOWEGO", "ID_OST_KOREKTY", "ID_DOK_ORYGINALNEGO", "ID_DOK_KORYGOWANEGO",
          "DOK_KOREKTY", "ID_ZLECENIA", "ID_TYPU", "PRZYCHOD", "ROZCHOD", "RODZAJ_DOKUMENTU", "FLAGA_STANU",
          "ID_MM", "ID_PRACOWNIKA", "ID_KASY", "ID_UZYTKOWNIKA"});
  // The order of these names must match ownValues exactly. After the four identifiers come six
  // NULLs for the columns from ID_DOKUMENTU_HANDLOWEGO to ID_ZLECENIA, then the type, 1 for
  // PRZYCHOD, 0 for ROZCHOD, 'MP', the state 0 and three NULLs.
  Sql ownColumns =
      "ID_FIRMY, ID_MAGAZYNU, ID_KONTRAHENTA, ID_MAGAZYNU_DOCELOWEGO, ID_DOKUMENTU_HANDLOWEGO, "
      "ID_OST_KOREKTY, "
      "ID_DOK_ORYGINALNEGO, ID_DOK_KORYGOWANEGO, DOK_KOREKTY, ID_ZLECENIA, ID_TYPU, PRZYCHOD, ROZCHOD, "
      "RODZAJ_DOKUMENTU, FLAGA_STANU, ID_PRACOWNIKA, ID_KASY, ID_UZYTKOWNIKA";
  Sql ownValues = Sql(currentCompany()) + ", " + Sql(currentWarehouse()) + ", " + idOrNull(contractor) +
                  ", " + idOrNull(sourceWarehouse) + ", NULL, NULL, NULL, NULL, NULL, NULL, " +
                  Sql(receiptType) + ", 1, 0, 'MP', 0, NULL, NULL, NULL";
  Sql extraColumns;
  Sql extraValues;
  // ID_MM has three outcomes: NULL after the user chose to continue, the file's number when it has
  // a valid one, and otherwise no mention in the statement at all.
  if (clearTransfer) {
    extraColumns = "ID_MM";
    extraValues = Sql::null();
  } else if (!c.absent("ID_MM")) {
    if (std::optional<Sql> mm = import::numberLiteral(c.value("ID_MM"))) {
      extraColumns = "ID_MM";
      extraValues = *mm;
    }
  }
  if (!c.exec(RuleContext::insertStatement("DOKUMENT_MAGAZYNOWY", ownColumns, ownValues, lists, extraColumns,
                                           extraValues))) {
    c.insertFailure("DOKUMENT_MAGAZYNOWY", "ID_DOK_MAGAZYNOWEGO", c.value("ID_DOK_MAGAZYNOWEGO"));
    dropDocumentMapping(c);
    return;
  }
  c.inserted();

  // 6. The new document in the mapping row.
  const SqlId document = c.lookupId("SELECT max(ID_DOK_MAGAZYNOWEGO) FROM DOKUMENT_MAGAZYNOWY");
  if (!isPositive(document)) return;
  // From here on the document's positions can find it: importDocumentPosition translates the
  // file's document identifier through this same table.
  if (!c.exec("UPDATE DOKUMENT_MAGAZYNOWY_TYM SET ID_NOWE=" + document + ", ID_MAGAZYNU_NOWE=" +
              Sql(currentWarehouse()) + ", ID_MAGAZYNU_DOCELOWEGO_NOWE=" + idOrNull(sourceWarehouse) +
              ", ID_KONTRAHENTA_NOWE=" + idOrNull(contractor) +
              " WHERE ID_STARE=" + c.number("ID_DOK_MAGAZYNOWEGO"))) {
    fatal(c);
  }
}

// What the position rule knows of the target document.
struct TargetDocument {
  SqlId id;
  // The signature of the document's type, or its RODZAJ_DOKUMENTU when the type gives none.
  std::string signature;
  // True when ROZCHOD of the record is 1; it decides between the position kinds R and P.
  bool issue = false;
  Sql warehouse = Sql::integer(0);
  Sql date = Sql::integer(0);
  Sql priceKind = Sql::quoted("");
  Sql registration = Sql::integer(0);
};

// Fields of a host record arrive as text and are trimmed before parsing. DATA is read this way
// too, so the date is passed on as a number; a field that is not a number gives 0.
Sql recordNumber(const HostRecord& r, std::string_view field) {
  if (std::optional<Sql> n = import::numberLiteral(text::trim(r.text(field)))) return *n;
  return Sql::integer(0);
}

// The checks of a position offered to a given document, each refusal with
// its log and report lines; true when it may be added.
bool positionAccepted(RuleContext& c, DocumentImportContext& doc, const std::string& signature,
                      const SqlId& article, const std::string& name, const std::string& index) {
  const std::string id = c.value("ID_POZ_DOK_MAG");
  const std::string name15 = text::left(name, 15);
  // A refusal does not end the checks. A service offered to a WZ document without enough stock is
  // reported for both reasons.
  bool accepted = true;
  if (signature == "WZ" || signature == "MW") {
    // A NULL in any of the three quantities makes the whole difference NULL, which ISNULL turns
    // into 0, so nothing counts as available.
    std::string available = c.lookupText(
        "select ISNULL(art.stan-art.ilosc_edytowana-art.zarezerwowano,0) as ilosc_dostepna from artykul art  "
        "where art.id_artykulu= " +
        Sql(article));
    double have = 0;
    if (std::optional<std::string> n = import::plainNumber(text::trim(available))) have = std::stod(*n);
    // Rounding to four decimals removes binary noise: 0.3 less 0.1 can arrive as
    // 0.19999999999999998, which would refuse a position of exactly 0.2.
    have = std::round(have * 10000.0) / 10000.0;
    const double wanted = rules::positionValue(c, "ILOSC");
    // An exact match is enough. With a stock of 10, 2 being edited and 3 reserved, 5 are
    // available: a position of 5 passes, and one of 7.5 is refused with 2.5 missing.
    if (have < wanted) {
      const std::string missing = rules::quantityText(wanted - have);
      c.log.line("   Z powodu braku wystarczajacej ilosci artykulu na magazynie nie zostala wstawiona:");
      c.log.line("      pozycja dokumentu o id_pozycji " + id + ", artykul " + name15 +
                 ", indeks_katalogowy " + index + " brakująca ilość " + missing);
      rules::report(doc, "Nie wstawiono pozycji dokumentu z artykułem " + name15 + ", o indeksie " + index +
                             " z powodu braku wystarczającej ilości w magazynie, brakująca ilość " + missing);
      accepted = false;
    }
  }
  // The kind is read from the article in this database, not from the file's RODZAJ_ARTYKULU, and
  // the text must match exactly, Polish letters included.
  const bool service =
      text::trim(c.lookupText("select rodzaj from artykul where id_artykulu=" + Sql(article))) == "Usługa";
  const bool serviceDocument = signature == "SU" || signature == "ZU";
  // This rule and the next exclude each other, as one needs a service and the other an article
  // that is not one: a service is refused on a WZ, goods are refused on an SU.
  if (!serviceDocument && service) {
    c.log.line(
        " Pozycje z uslugami nie moga byc dodawane do dokumentow roznych od SU/ZU. Nie zostala wstawiona:");
    c.log.line("      pozycja dokumentu o id_pozycji " + id + ", usługa " + name15 + ", indeks_katalogowy " +
               index);
    rules::report(doc,
                  "Nie wstawiono pozycji dokumentu z usługą " + name15 + ", o indeksie " + index +
                      " ponieważ pozycje z usługami mogą być dodawane wyłącznie do dokumentów typu SU/ZU. ");
    accepted = false;
  }
  if (serviceDocument && !service) {
    c.log.line(
        " Dokumenty typu SU/ZU moga zawierac wylacznie pozycje zawierajace uslugi. Nie została wstawiona:");
    c.log.line("      pozycja dokumentu o id_pozycji " + id + ", artykul " + name15 + ", indeks_katalogowy " +
               index);
    rules::report(doc, "Nie wstawiono pozycji dokumentu z artykułem " + name15 + ", o indeksie " + index +
                           " ponieważ dokumenty typu SU/ZU mogą zawierać wyłącznie usługi. ");
    accepted = false;
  }
  return accepted;
}

// Order matters here: the mapping row, the article, the target document, the kind, then the
// procedure call. Only after the call succeeds is the mapping row given its new identifiers and
// the remaining columns filled in by separate updates. A row that leaves earlier keeps a mapping
// row without ID_NOWE.
void importDocumentPosition(RuleContext& c, DocumentImportContext& doc) {
  c.progress("Import pozycji dokumentu magazynowego o id=" + c.value("ID_POZ_DOK_MAG"));
  // 1. The mapping row.
  if (!c.exec(
          "INSERT INTO POZ_DOK_MAG_TYM (ID_STARE, ID_DOK_MAGAZYNOWEGO_STARE, ID_ARTYKULU_STARE) VALUES (" +
          c.number("ID_POZ_DOK_MAG") + ", " + c.number("ID_DOK_MAGAZYNOWEGO") + ", " +
          c.number("ID_ARTYKULU") + ")")) {
    c.insertFailure("POZ_DOK_MAG_TYM", "ID_STARE", c.value("ID_POZ_DOK_MAG"));
    return;
  }
  // 2. The article.
  const SqlId article = c.translate("ARTYKUL_TYM", c.value("ID_ARTYKULU"));
  if (!isPositive(article)) {
    rules::notWritten(c, "POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "ID_POZ_DOK_MAG",
                      "brak odpowiednika artykulu ID_ARTYKULU=" + c.value("ID_ARTYKULU"));
    return;
  }
  const Sql byOld = "FROM ARTYKUL_TYM WHERE ID_STARE=" + c.number("ID_ARTYKULU");
  // The name and the index serve only the messages of positionAccepted; the cuts to 29 and 14 do
  // not touch stored data.
  const std::string name = text::left(text::trim(c.lookupText("SELECT NAZWA " + byOld)), 29);
  const std::string index = text::left(text::trim(c.lookupText("SELECT INDEKS_KATALOGOWY " + byOld)), 14);

  // 3, 4. The target document and the checks of a given one.
  bool accepted = true;
  // In mode 2 givenId is an input, the document all positions go to, and must not be changed. In
  // other modes it is a working value, overwritten for each position with the translation of its
  // own document.
  if (doc.state.documentMode == 2) {
    const SqlId given = SqlId::ofHost(doc.state.givenId);
    const std::string signature = text::trim(c.lookupText(
        "SELECT SYGNATURA FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=" + Sql(currentCompany()) +
        " AND ID_TYPU=(SELECT ID_TYPU FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=" + given + ")"));
    accepted = positionAccepted(c, doc, signature, article, name, index);
  } else {
    const SqlId document = c.translate("DOKUMENT_MAGAZYNOWY_TYM", c.value("ID_DOK_MAGAZYNOWEGO"));
    doc.state.givenId = std::stod(document.str());
  }
  hostRuntime().closeSql();
  // positionAccepted has already written the reasons, so the row only needs counting.
  if (!accepted) {
    c.failed();
    return;
  }
  // Written as a negation so that a value which is not a number at all is caught along with zero
  // and negatives.
  if (!(doc.state.givenId > 0)) {
    const std::string why = "brak dokumentu ID_DOK_MAGAZYNOWEGO=" + c.value("ID_DOK_MAGAZYNOWEGO");
    if (doc.skippedDocuments.contains(c.idOf("ID_DOK_MAGAZYNOWEGO").str())) {
      // The position of a document the user skipped.
      c.log.line("  Pominieto rekord POZYCJA_DOKUMENTU_MAGAZYNOWEGO, ID_POZ_DOK_MAG=" +
                 c.value("ID_POZ_DOK_MAG") + ": " + why);
      // Passes the skip one level further: importSerialCode looks here to report the codes of this
      // position as skipped instead of failed.
      doc.skippedPositions.insert(c.idOf("ID_POZ_DOK_MAG").str());
      doc.skip("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "document positions skipped: their documents were skipped");
      return;
    }
    c.skipped("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "ID_POZ_DOK_MAG", c.value("ID_POZ_DOK_MAG"), why);
    return;
  }

  // The target document's record.
  TargetDocument target;
  target.id = SqlId::ofHost(doc.state.givenId);
  {
    HostRecord& record = hostRuntime().record("DOKUMENT_MAGAZYNOWY");
    // The host hands out a reference to its own record, so it is cleared first; otherwise fields
    // left from the previous position could mix with the new key.
    record.clear();
    record.set("ID_DOK_MAGAZYNOWEGO", target.id.str());
    // This is also where a document given in mode 2 that does not exist is noticed.
    if (!hostRuntime().fetchRecord("DOKUMENT_MAGAZYNOWY", record)) {
      hostRuntime().warning("Nie znaleziono dokumentu magazynowego!");
      c.failed();
      return;
    }
    target.issue = text::trim(record.text("ROZCHOD")) == "1";
    target.warehouse = recordNumber(record, "ID_MAGAZYNU");
    target.date = recordNumber(record, "DATA");
    target.priceKind = Sql::quoted(record.text("RODZAJ_CENY"));
    target.registration = recordNumber(record, "TRYB_REJESTRACJI");
    target.signature = text::trim(c.lookupText(
        "SELECT SYGNATURA FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_TYPU=" + recordNumber(record, "ID_TYPU")));
    if (target.signature.empty()) target.signature = text::trim(record.text("RODZAJ_DOKUMENTU"));
  }

  // The position kind agrees with the document; other kinds stay.
  std::string kind = text::trim(c.value("RODZAJ_POZYCJI"));
  // Positions of an MW arrive as R, but importDocument has made the document a receipt with
  // ROZCHOD 0, so they turn into P. Given an issue document in mode 2, the opposite change
  // applies.
  if (target.issue && kind == "P") kind = "R";
  if (!target.issue && kind == "R") kind = "P";
  // A row without a kind takes the document's.
  if (kind.empty() || import::isAbsentValue(kind)) kind = target.issue ? "R" : "P";

  // The delivery position of a transfer.
  const bool hasDeliveryGuid = !c.absent("GUID_POZ_DOSTAWY_MM");
  // Stays 0 unless the target is an MW and the lookup by GUID, quantity and article finds a
  // delivery position.
  Sql delivery = Sql::integer(0);
  if (target.signature == "MW" && hasDeliveryGuid) {
    SqlId found = c.lookupId("SELECT dbo.RM_FUNC_PodajIdPozDostawyGuid(" + c.text("GUID_POZ_DOSTAWY_MM") +
                             ", " + positionNumber(c, "ILOSC") + ", " + Sql(article) + ")");
    if (isPositive(found)) delivery = found;
  }

  // The position.
  const double discount = rules::positionValue(c, "RABAT");
  const Sql absDiscount = rules::absoluteNumber(c, "RABAT");
  const std::string parcel = c.value("NR_PACZKI");
  // The procedure takes its arguments by place, so the order of these calls is its parameter
  // order; an argument added or moved here shifts all those after it.
  SqlList args;
  args.add(target.id);
  args.add(target.warehouse);
  args.add(article);
  args.add(Sql::quoted(kind));
  args.add(plainText(c, "RODZAJ_ARTYKULU"));
  args.add(plainText(c, "JEDNOSTKA"));
  args.add(positionNumber(c, "PRZELICZNIK"));
  args.add(positionNumber(c, "ILOSC"));
  args.add(plainText(c, "KOD_VAT"));
  args.add(positionNumber(c, "CENA_NETTO"));
  args.add(positionNumber(c, "CENA_BRUTTO"));
  args.add(positionNumber(c, "CENA_NETTO_WAL"));
  args.add(positionNumber(c, "CENA_BRUTTO_WAL"));
  args.add(absDiscount);
  // The sign of the discount, whose size is the argument before: -5 is passed as 5 and 0, while 5
  // is passed as 5 and 2. A discount of zero also gives 2. In importOrderPosition the 2 goes with
  // a negative NARZUT instead.
  args.add(Sql::integer(discount < 0 ? 0 : 2));
  args.add(Sql::integer(0));
  args.add(Sql::integer(2));
  args.add(Sql::quoted(hostRuntime().configValue("FIFO_LIFO", "s")));
  args.add(Sql::integer(1));
  // The date, price kind and registration mode come from the target document, not from the file,
  // so the position agrees with the document it lands in.
  args.add(target.date);
  args.add(target.priceKind);
  args.add(positionNumber(c, "OPAKOWANIA_WYDANO"));
  args.add(positionNumber(c, "OPAKOWANIA_PRZYJETO"));
  // A missing parcel number is passed as '0', not as the empty string plainText would give.
  args.add(Sql::quoted(import::isAbsentValue(parcel) ? std::string_view("0") : std::string_view(parcel)));
  args.add(target.registration);
  args.add(delivery);
  if (!c.exec("call JL_ZatwierdzPozycje(" + args.sql() + ")")) {
    hostRuntime().warning(c.errorText());
    c.failed();
    return;
  }
  hostRuntime().closeSql();
  c.inserted();

  // The new position in the mapping row.
  const SqlId position = c.lookupId("SELECT MAX(ID_POZ_DOK_MAG) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO");
  // The position is already stored by now, so a failure of this update or of the two below is
  // reported and the rule carries on with the next step.
  if (!c.exec("UPDATE POZ_DOK_MAG_TYM SET ID_NOWE=" + position + ", ID_DOK_MAGAZYNOWEGO_NOWE=" + target.id +
              ", ID_ARTYKULU_NOWE=" + article + " WHERE ID_STARE=" + c.number("ID_POZ_DOK_MAG"))) {
    c.updateFailure("POZ_DOK_MAG_TYM", "ID_STARE", c.value("ID_POZ_DOK_MAG"), position);
  }

  // What the procedure does not take: description, series, expiry date
  // (written by its column-type flag), delivery GUID of a receipt.
  SqlList items;
  // Absent texts are written as empty strings, replacing whatever the procedure left in these
  // columns.
  items.add("OPIS=" + plainText(c, "OPIS"));
  items.add("NR_SERII=" + plainText(c, "NR_SERII"));
  items.add("DATA_WAZNOSCI=" +
            import::literalOrNull(c.value("DATA_WAZNOSCI"), rules::flagOf(c, "DATA_WAZNOSCI")));
  // The receiving side of the GUID: an MW uses it to look up a delivery position, an MP receipt
  // stores it on its own position.
  if (target.signature == "MP" && kind == "P" && hasDeliveryGuid) {
    items.add("GUID_POZ_DOSTAWY_MM=" + c.text("GUID_POZ_DOSTAWY_MM"));
  }
  if (!c.update("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", items, "ID_POZ_DOK_MAG=" + Sql(position))) {
    c.updateFailure("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "ID_POZ_DOK_MAG", c.value("ID_POZ_DOK_MAG"), position);
  }
  // The free fields.
  const SqlName kFreeFields[] = {"pole1", "pole2", "pole3", "pole4", "pole5",
                                 "pole6", "pole7", "pole8", "pole9", "pole10"};
  // Paired by index with the list above, and the loop runs over that one's length, so both must
  // grow together and keep the same order.
  static constexpr std::string_view kFileFields[] = {"POLE1", "POLE2", "POLE3", "POLE4", "POLE5",
                                                     "POLE6", "POLE7", "POLE8", "POLE9", "POLE10"};
  // Kept apart from the update above, so a failure in one group of columns does not lose the
  // other.
  SqlList free;
  for (std::size_t i = 0; i < std::size(kFreeFields); ++i)
    free.add(kFreeFields[i] + "=" + plainText(c, kFileFields[i]));
  if (!c.update("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", free, "ID_POZ_DOK_MAG=" + Sql(position))) {
    c.updateFailure("POZYCJA_DOKUMENTU_MAGAZYNOWEGO", "ID_POZ_DOK_MAG", c.value("ID_POZ_DOK_MAG"), position);
  }
  hostRuntime().closeSql();
}

}  // namespace

// Each rule leans on mapping rows of earlier ones, so documents or orders must be imported before
// their positions, and positions before their serial codes; contractors, articles and warehouses
// have to be mapped before all of these. Case is ignored, but the name is not trimmed.
DocumentRule documentTableRule(std::string_view table) {
  if (text::equalsIgnoreCase(table, "DOKUMENT_MAGAZYNOWY")) return importDocument;
  if (text::equalsIgnoreCase(table, "POZYCJA_DOKUMENTU_MAGAZYNOWEGO")) return importDocumentPosition;
  if (text::equalsIgnoreCase(table, "ZAMOWIENIE")) return rules::importOrder;
  if (text::equalsIgnoreCase(table, "POZYCJA_ZAMOWIENIA")) return rules::importOrderPosition;
  if (text::equalsIgnoreCase(table, "KOD_EGZEMPLARZA")) return rules::importSerialCode;
  // A table without a rule of its own gives an empty result, which the caller must test before
  // calling it.
  return nullptr;
}

}  // namespace travex::documents
