// Sales and purchase invoices: the header columns beyond those the document
// exchange knows (DOKUMENT_HANDLOWY is declared with the documents), and the
// invoice lines. Dates are host day numbers.
//
// A correction is an invoice of its own (KOREKTA 1) that names the corrected
// invoice; each of its lines names the corrected line and holds the values
// after the correction. The despatch documents (WZ) of an invoice point at
// it through DOKUMENT_MAGAZYNOWY.ID_DOKUMENTU_HANDLOWEGO; a line names the
// one that delivered it, or none when the invoice has a single delivery.
#include "host/db/schema.hpp"

namespace travex::host::db {

SchemaArea invoiceSchema() {
  SchemaArea area;
  // RODZAJ: 'S' a sales invoice, 'Z' a purchase invoice. FORMA_PLATNOSCI:
  // 0 cash, 1 bank transfer, 2 card. DATA_DUPLIKATU: the day a duplicate
  // was issued. NR_RACHUNKU: the account the invoice asks payment into.
  // FLAGA_STANU: 1 approved, 0 a draft (a purchase invoice read from a
  // supplier's XML file waits for the user's approval).
  area.additions = {
      {"DOKUMENT_HANDLOWY",
       {"RODZAJ char(1) DEFAULT 'S'", "ID_PLATNIKA numeric(18,0)", "ID_ODBIORCY numeric(18,0)",
        "ID_ZAMOWIENIA numeric(18,0)", "KOREKTA bit DEFAULT 0", "ID_DOK_KORYGOWANEGO numeric(18,0)",
        "FORMA_PLATNOSCI tinyint DEFAULT 1", "DATA_DUPLIKATU int", "KURS_WALUTY decimal(18,4)",
        "NR_RACHUNKU varchar(50)", "FLAGA_STANU tinyint DEFAULT 1"},
       {}},
  };
  area.tables = {
      // KOD_VAT as in STAWKA_VAT ('23', '8', '5', '0', 'zw'). NAZWA: the
      // line's own description, else the article's name applies. ILOSC_GRATIS:
      // the part of ILOSC given free.
      {"POZYCJA_DOKUMENTU_HANDLOWEGO",
       {"ID_POZ_DOK_HAN numeric(18,0)", "ID_DOKUMENTU_HANDLOWEGO numeric(18,0)", "LP int",
        "ID_ARTYKULU numeric(18,0)", "NAZWA varchar(100)", "JEDNOSTKA varchar(10)", "ILOSC decimal(18,3)",
        "CENA_NETTO decimal(18,4)", "KOD_VAT varchar(5)", "ID_POZ_KORYGOWANEJ numeric(18,0)",
        "ID_ZAMOWIENIA numeric(18,0)", "ID_DOK_MAGAZYNOWEGO numeric(18,0)", "NR_SERII varchar(50)",
        "DATA_WAZNOSCI int", "OPLATA_UTYLIZACYJNA decimal(18,2)", "ILOSC_GRATIS decimal(18,3)"},
       {"ID_POZ_DOK_HAN"}},
  };
  area.identities = {{"POZYCJA_DOKUMENTU_HANDLOWEGO", "ID_POZ_DOK_HAN"}};
  area.indexes = {
      {"IX_POZYCJA_DOK_HAN_DOKUMENT", "POZYCJA_DOKUMENTU_HANDLOWEGO", "ID_DOKUMENTU_HANDLOWEGO, LP"},
      {"IX_DOKUMENT_MAGAZYNOWY_FAKTURA", "DOKUMENT_MAGAZYNOWY", "ID_DOKUMENTU_HANDLOWEGO"},
      // Whether a supplier's invoice or a customer's order was read already.
      {"IX_DOKUMENT_HANDLOWY_KONTRAHENT", "DOKUMENT_HANDLOWY", "ID_KONTRAHENTA, NUMER"},
      {"IX_ZAMOWIENIE_KONTRAHENT", "ZAMOWIENIE", "ID_KONTRAHENTA, NR_ZAMOWIENIA_KLIENTA"},
  };
  return area;
}

}  // namespace travex::host::db
