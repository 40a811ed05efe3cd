// The staging of an imported invoice or order. The document is read first
// (xml_import_read.hpp) and its numbers are checked against the staging
// columns; then, on the connection of the host's gateway:
//   1. the Generuj procedure (re)creates this connection's staging and log
//      tables (committed by itself: a later failure leaves them empty, not
//      holding the previous import's rows);
//   2. in one transaction: the contractor from the ILN, the payer
//      (invoices), the day numbers of the dates (converted by the database),
//      the header insert, the line inserts and the processing procedure.
// Any failure in 2 rolls everything back (a caller that holds a transaction
// already has the steps run in it and decides itself). Every value is a
// literal of the SQL helper (a bound parameter), texts unchanged: no
// apostrophe is replaced.
#include "module/xml/xml_document_import.hpp"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_library.hpp"

namespace travex::xml {
namespace {

// Set when the ILN lookup gives no contractor. It outlives the import so that importLogText can
// put the ILN message in front of the log, and it is per thread, so imports on different threads
// do not mix.
thread_local bool tContractorNotFound = false;
// Whether the last import on this thread created its log table (the log is
// read only then: otherwise it is no log of this import).
thread_local bool tLogReady = false;

constexpr std::string_view kIlnMessage =
    "Brak w bazie kontrahenta o podanym w pliku numerze ILN \r\n i dokument nie zostanie wstawiony \r\n";
// DATEDIFF(day, 0, x) counts from 1 January 1900, so adding this number gives the host's day: 2
// January 1900 is 1 + 36163 = 36164. The queries in day and today spell the same number out, so
// all three must change together.
constexpr long long kFirstDay = 36163;  // 1 January 1900 as a host day number
constexpr std::size_t kLogChars = 1999;
// Applies before the leading space and the line break are added, so one entry can take up to 1 +
// 199 + 2 = 202 characters of the log's 1999.
constexpr std::size_t kLogEntryChars = 199;

// Precision and scale of the staging columns.
constexpr int kAmountPrecision = 15, kAmountScale = 2;
constexpr int kPricePrecision = 17, kPriceScale = 4;

// Decimals travel through this code as whole counts of their last decimal place, so no binary
// rounding creeps in: 1250 here stands for 12.50, while as a price 12.50 is 125000. Mixing the two
// scales would shift a value by a factor of 100.
Sql amount(long long units) { return *Sql::decimal(formatDecimal(units, kAmountScale)); }
Sql amount(const std::optional<long long>& units) { return units ? amount(*units) : Sql::nullValue(true); }
Sql price(long long units) { return *Sql::decimal(formatDecimal(units, kPriceScale)); }

// The result fits long long up to n = 18; the largest precision used here is 17.
long long pow10(int n) {
  long long v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

// unit price + unit price × rate / 100, rounded half away from zero to the
// price's scale; nullopt out of the column's range.
std::optional<long long> grossPrice(long long net, long long rate) {
  // The product needs 128 bits: two factors of up to 17 digits give up to 34 digits, far beyond
  // long long.
  const __int128 scaled = static_cast<__int128>(net) * rate;  // 10^-8, of a rate in percent
  // 10^4 for the rate's scale times 100 for the percent brings the product back to 10^-4. A price
  // of 10.00 (100000) at 23 % (230000) gives 23000000000 / 1000000 = 23000, so the gross price is
  // 123000, that is 12.30.
  const __int128 divisor = static_cast<__int128>(pow10(kPriceScale)) * 100;
  const __int128 half = divisor / 2;
  // Integer division cuts towards zero, so a negative product is negated, rounded and negated
  // back. This keeps both signs symmetric: 2500000 gives 3 and -2500000 gives -3.
  const __int128 tax = scaled >= 0 ? (scaled + half) / divisor : -((-scaled + half) / divisor);
  const __int128 gross = net + tax;
  // 10^17 is the first count with more than 17 digits. It still fits long long, so the cast below
  // loses nothing once the check has passed.
  const __int128 limit = static_cast<__int128>(pow10(kPricePrecision));
  if (gross >= limit || gross <= -limit) return std::nullopt;
  return static_cast<long long>(gross);
}

// The number a text starts with, as the host reads one (0 when none).
double leadingNumber(const std::string& s) { return std::strtod(text::trim(s).c_str(), nullptr); }

// The numbers of one line, parsed and range checked before the database is touched, so that a bad
// number refuses the file while the staging tables still hold what they held.
struct InvoiceLineValues {
  long long quantity = 0, netPrice = 0, grossPrice = 0;  // 10^-4
  long long netAmount = 0;                               // 10^-2
  // The line's tax and gross amount; none when the file leaves the tax
  // amount out (staged NULL, so that the processing computes it from the
  // rate rather than taking 0).
  std::optional<long long> grossAmount, tax;
  // Kept as trimmed text beside the computed prices, because the staging column takes the rate as
  // text.
  std::string rate;
};

struct OrderLineValues {
  long long quantity = 0, netPrice = 0, packSize = 0;  // 10^-4
};

// One number that does not parse or fit makes the whole line nullopt, and the caller then refuses
// the whole document; no line is skipped.
std::optional<InvoiceLineValues> invoiceValues(const InvoiceLineRecord& l) {
  InvoiceLineValues v;
  v.rate = text::trim(l.taxRate);
  // A line without a rate counts as 0 %, so its gross price equals its net price.
  if (v.rate.empty()) v.rate = "0";
  auto quantity = parseDecimal(l.quantity, kPricePrecision, kPriceScale);
  auto net = parseDecimal(l.unitNetPrice, kPricePrecision, kPriceScale);
  auto rate = parseDecimal(v.rate, kPricePrecision, kPriceScale);
  auto netAmount = parseDecimal(l.netAmount, kAmountPrecision, kAmountScale);
  const bool taxGiven = !text::trimView(l.taxAmount).empty();
  // The 0 only stands in for the missing tax amount during the checks below; v.tax and
  // v.grossAmount stay empty in that case and are staged as NULL.
  auto tax =
      taxGiven ? parseDecimal(l.taxAmount, kAmountPrecision, kAmountScale) : std::optional<long long>(0);
  if (!quantity || !net || !rate || !netAmount || !tax) return std::nullopt;
  auto gross = grossPrice(*net, *rate);
  // Two amounts of at most 15 digits cannot overflow long long, but their sum can reach 16 digits,
  // which the column does not take: 999999999999999 + 1 is 10^15 and is turned down below.
  const long long grossAmount = *netAmount + *tax;
  if (!gross || grossAmount >= pow10(kAmountPrecision) || grossAmount <= -pow10(kAmountPrecision))
    return std::nullopt;
  v.quantity = *quantity;
  v.netPrice = *net;
  v.grossPrice = *gross;
  v.netAmount = *netAmount;
  if (taxGiven) {
    v.tax = *tax;
    v.grossAmount = grossAmount;
  }
  return v;
}

std::optional<OrderLineValues> orderValues(const OrderLineRecord& l) {
  auto quantity = parseDecimal(l.quantity, kPricePrecision, kPriceScale);
  auto net = parseDecimal(l.unitNetPrice, kPricePrecision, kPriceScale);
  auto pack = parseDecimal(l.packSize, kPricePrecision, kPriceScale);
  if (!quantity || !net || !pack) return std::nullopt;
  return OrderLineValues{*quantity, *net, *pack};
}

// Why a staging step ended the import.
struct Stop {
  XmlImportEnd end;
  std::string message;
};

// The staging of one document on the host's gateway.
class Staging {
 public:
  // gateway_ is taken from host_, so host_ must stay declared before it: members are initialised
  // in the order of their declaration, not of this list.
  Staging(XmlDocumentKind kind, const XmlProfile* profile)
      : host_(hostRuntime()),
        gateway_(host_.gateway()),
        kind_(kind),
        profile_(profile ? profileSql(*profile) : Sql::quoted("")),
        refusal_(kind == XmlDocumentKind::Invoice ? kInvoiceLoadWarning : kOrderLoadWarning) {}

  // Only the pointer that matches kind_ is dereferenced; the other may be null. The checked lines
  // must already be in invoiceLines_ or orderLines_, one for each record line and in the same
  // order. An object serves one run, since the list of documents made is moved into the result.
  XmlImportResult run(const InvoiceRecords* invoice, const OrderRecords* order) {
    const bool invoices = kind_ == XmlDocumentKind::Invoice;
    if (Status s = sql::exec(invoices ? Sql("CALL AL_XMLGenerujStrukturyFaktury()")
                                      : Sql("CALL AL_XMLGenerujStrukturyZamowienia"));
        !s) {
      host_.warning(s.message());
      return {XmlImportEnd::Failed, s.message()};
    }
    // Set before the transaction starts, so that importLogText also reads the log table of an
    // import that fails in a later step.
    tLogReady = true;

    const bool own = !gateway_.inTransaction();
    if (own) {
      if (Status s = gateway_.begin(TransactionKind::Write); !s) {
        (void)host_.fatalError(s.message());
        return {XmlImportEnd::Failed, s.message()};
      }
    }
    std::optional<Stop> stop = invoices ? stageInvoice(*invoice) : stageOrder(*order);
    // The date format belongs to the connection, which the host goes on using. The flag is still
    // set here when staging stopped between setYmd and the successful switch back to DMY.
    if (dateFormatYmd_) {
      ignoreFailure(sql::exec(Sql("SET DATEFORMAT DMY")),
                    "the connection's date format put back after a failure; the import's outcome stands");
    }
    // An unknown contractor does not roll back: it takes the commit path below, so whatever the
    // lookup procedure wrote is kept, and the result still says ContractorNotFound.
    if (stop && stop->end != XmlImportEnd::ContractorNotFound) {
      if (own) ignoreFailure(gateway_.rollback(), "the import already ended with its own message");
      sql::forgetTableVersions();
      return {stop->end, stop->message};
    }
    if (own) {
      if (Status s = gateway_.commit(); !s) {
        // Ends a transaction that the failed commit may have left open, so that the connection's
        // next work does not run inside it.
        ignoreFailure(gateway_.rollback(), "the commit's failure is shown");
        (void)host_.fatalError(s.message());
        return {XmlImportEnd::Failed, s.message()};
      }
    }
    if (stop) return {stop->end, stop->message};
    return {XmlImportEnd::Processed, {}, std::move(made_)};
  }

 private:
  Stop refused() {
    host_.warning(refusal_);
    return {XmlImportEnd::Refused, std::string(refusal_)};
  }
  // The processing call; its rows (id, number) are the documents made.
  std::optional<Stop> process(const Sql& call) {
    Status failed = Status::ok();
    auto cursor = sql::query(gateway_, call);
    if (!cursor) {
      failed = cursor.status();
    } else {
      SqlRow row;
      while ((*cursor)->next(row)) {
        auto column = [&](std::size_t i) {
          return i < row.size() && row[i] ? text::trim(*row[i]) : std::string();
        };
        made_.push_back({column(0), column(1)});
      }
      // The row loop ends in the same way after the last row and on an error; only the cursor's
      // status tells them apart.
      failed = (*cursor)->status();
    }
    if (failed.isOk()) return std::nullopt;
    // Rows read before the failure name documents that the import does not report as made, because
    // the caller stops on this result.
    made_.clear();
    host_.warning(failed.message());
    return Stop{XmlImportEnd::Failed, failed.message()};
  }
  Stop fatal(const Status& s) {
    (void)host_.fatalError(s.message());
    return {XmlImportEnd::Failed, s.message()};
  }

  // The contractor the ILNs give: nullopt (and the flag set) when the call
  // fails or names none.
  std::optional<SqlId> contractor(const std::string& iln, int kindArg, const std::string& iln2,
                                  const std::string& iln3, std::string& failure) {
    const Session& g = session();
    auto id = sql::firstValue(gateway_, Sql("CALL AL_XMLKontrahentObsluga(") + Sql::quoted(iln) + Sql(", ") +
                                            SqlId::ofHost(g.GLO_ID_FIRMY) + Sql(", ") +
                                            Sql::integer(kindArg) + Sql(", ") + Sql::quoted(iln2) +
                                            Sql(", ") + Sql::quoted(iln3) + Sql(", ") + profile_ + Sql(")"));
    // A failed call and a call that gives no usable id both end as ContractorNotFound. The
    // difference is in failure: it holds the message of a failed call and stays empty otherwise.
    if (!id) {
      failure = id.status().message();
      host_.warning(failure);
    }
    std::optional<SqlId> found;
    if (id && *id) found = positiveId(**id);
    if (!found) tContractorNotFound = true;
    return found;
  }

  static std::optional<SqlId> positiveId(const std::string& digits) {
    std::optional<SqlId> id = SqlId::parse(text::trim(digits));
    // Text that is no number, and any value below 1 such as 0 or 0.5, counts as no id.
    if (!id || std::strtod(id->str().c_str(), nullptr) < 1) return std::nullopt;
    // Whole numbers only: "12.0" is 12.
    return SqlId::of(std::strtoll(id->str().c_str(), nullptr, 10));
  }

  // The host day number of a date text, converted by the database: invoices
  // with style 121 (year-month-day, optional time), orders under the
  // year-month-day date format. An empty text is 1 January 1900.
  std::optional<SqlId> day(const std::string& date) {
    if (text::trim(date).empty()) return SqlId::of(kFirstDay);
    // Each conversion costs a query, and lines often share a date, so results are kept by the date
    // text exactly as it stands in the file. Failures are not kept, as they end the import anyway.
    if (auto known = days_.find(date); known != days_.end()) return known->second;
    // The order form names no style, so it reads the text by the connection's date format and
    // setYmd must have run before. Style 121 makes the invoice form independent of that setting.
    const Sql converted = kind_ == XmlDocumentKind::Invoice
                              ? Sql("CONVERT(datetime, ") + Sql::quoted(date) + Sql(", 121)")
                              : Sql("CONVERT(datetime, ") + Sql::quoted(date) + Sql(")");
    auto v = sql::firstValue(gateway_, Sql("SELECT DATEDIFF(day, 0, ") + converted + Sql(") + 36163"));
    // A failed conversion and a NULL both give nullopt, which the staging methods answer by
    // refusing the document.
    if (!v || !*v) return std::nullopt;
    std::optional<SqlId> id = SqlId::parse(text::trim(**v));
    if (id) days_.emplace(date, *id);
    return id;
  }
  // Uses the database server's date, not the workstation's.
  std::optional<SqlId> today() {
    auto v = sql::firstValue(gateway_, Sql("SELECT DATEDIFF(day, 0, GETDATE()) + 36163"));
    if (!v || !*v) return std::nullopt;
    return SqlId::parse(text::trim(**v));
  }

  std::optional<Stop> setYmd() {
    if (Status s = sql::exec(Sql("SET DATEFORMAT YMD")); !s) return fatal(s);
    // Set only after the switch has worked; run uses it to decide whether the format must be put
    // back.
    dateFormatYmd_ = true;
    return std::nullopt;
  }

  std::optional<Stop> stageInvoice(const InvoiceRecords& r) {
    const Session& g = session();
    std::string failure;
    // Invoices look up their seller with kind 2 and no further ILNs; orders look up their buyer
    // with kind 1 and add the delivery point and the ultimate customer.
    std::optional<SqlId> id = contractor(r.sellerIln, 2, "", "", failure);
    if (!id) return Stop{XmlImportEnd::ContractorNotFound, failure};

    auto payer =
        sql::firstValue(gateway_, Sql("SELECT ID_PLATNIKA FROM KONTRAHENT WHERE ID_KONTRAHENTA=") + *id);
    if (!payer) return fatal(payer.status());
    // Only a failed query ends the import. A contractor without a payer, or with an id below 1, is
    // staged with a NULL payer.
    std::optional<SqlId> payerId = *payer ? positiveId(**payer) : std::nullopt;

    if (auto stop = setYmd()) return stop;
    auto issued = day(r.header.date);
    auto sold = day(r.header.salesDate);
    auto due = day(r.header.dueDate);
    // An empty posting date means today, unlike the three dates above, where an empty text becomes
    // 1 January 1900.
    auto received = text::trim(r.header.postDate).empty() ? today() : day(r.header.postDate);
    if (!issued || !sold || !due || !received) return refused();
    std::vector<SqlId> expiry;
    for (const InvoiceLineRecord& l : r.lines) {
      // Tells a date from a blank or a filler by the number it starts with: "2025-06-30" gives
      // 2025 and is converted, while an empty text or "0000-00-00" gives 0 and is staged as day 0.
      // Without this test, day would turn an empty text into 1 January 1900.
      if (leadingNumber(l.expirationDate) <= 0) {
        expiry.push_back(SqlId::of(0));
      } else if (auto d = day(l.expirationDate)) {
        expiry.push_back(*d);
      } else {
        return refused();
      }
    }

    // Columns and values are matched by position alone, so a column added to the list needs its
    // value at the same place in the chain below. The dates go in as day numbers.
    const Sql header =
        Sql("INSERT INTO XML_FAKTURA (ID_KONTRAHENTA, ID_PLATNIKA, ID_FIRMY, ID_MAGAZYNU, DATA_WYSTAWIENIA, "
            "DATA_SPRZEDAZY, TERMIN_PLAT, DATA_WPLYWU, ID_PRACOWNIKA, ID_UZYTKOWNIKA, NUMER, WALUTA, "
            "KOD_FUNKCJI, PRZETWORZONY) VALUES (") +
        *id + Sql(", ") + (payerId ? Sql(*payerId) : Sql::nullValue(true)) + Sql(", ") +
        SqlId::ofHost(g.GLO_ID_FIRMY) + Sql(", ") + SqlId::ofHost(g.GLO_ID_MAGAZYNU) + Sql(", ") + *issued +
        Sql(", ") + *sold + Sql(", ") + *due + Sql(", ") + *received + Sql(", ") +
        SqlId::ofHost(g.GLO_ID_PRACOWNIKA) + Sql(", ") + SqlId::ofHost(g.GLO_ID_UZYTKOWNIKA) + Sql(", ") +
        Sql::quoted(r.header.number) + Sql(", ") + Sql::quoted(r.header.currency) + Sql(", ") +
        Sql::quoted(r.header.functionCode) + Sql(", 0)");
    if (Status s = sql::exec(header); !s) return fatal(s);
    // The line inserts carry no date texts, as the expiry dates are already day numbers, so the
    // usual format can return here and the processing procedure runs under it.
    if (Status s = sql::exec(Sql("SET DATEFORMAT DMY")); !s) return fatal(s);
    dateFormatYmd_ = false;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      const InvoiceLineRecord& l = r.lines[i];
      // Pairs by index with the record line and with expiry[i]; a list of another length would be
      // read past its end.
      const InvoiceLineValues& v = invoiceLines_[i];
      // The rate is cut to kTaxRateChars only in this column; the gross price was computed from
      // the full rate.
      const Sql line =
          Sql("INSERT INTO XML_POZYCJA_FAKTURY (EAN, BUYER_ITEM_CODE, SUPPLIER_ITEM_CODE, ILOSC, OPIS, "
              "CENA_NETTO, CENA_BRUTTO, WARTOSC_NETTO, WARTOSC_BRUTTO, STAWKA_VAT, VAT_POZYCJI, JEDNOSTKA, "
              "NR_SERII, DATA_WAZNOSCI, KATEGORIA_VAT) VALUES (") +
          Sql::quoted(l.ean) + Sql(", ") + Sql::quoted(l.buyerItemCode) + Sql(", ") +
          Sql::quoted(l.supplierItemCode) + Sql(", ") + price(v.quantity) + Sql(", ") +
          Sql::quoted(l.description) + Sql(", ") + price(v.netPrice) + Sql(", ") + price(v.grossPrice) +
          Sql(", ") + amount(v.netAmount) + Sql(", ") + amount(v.grossAmount) + Sql(", ") +
          Sql::quoted(text::left(v.rate, kTaxRateChars)) + Sql(", ") + amount(v.tax) + Sql(", ") +
          Sql::quoted(l.unitOfMeasure) + Sql(", ") + Sql::quoted(l.serialNumber) + Sql(", ") + expiry[i] +
          Sql(", ") + Sql::quoted(l.taxCategory) + Sql(")");
      if (Status s = sql::exec(line); !s) return fatal(s);
    }
    return process(Sql("CALL AL_XMLObslugujFaktury(") + SqlId::ofHost(g.GLO_ID_FIRMY) + Sql(", ") +
                   SqlId::ofHost(g.GLO_ID_MAGAZYNU) + Sql(", ") + SqlId::ofHost(g.GLO_ID_UZYTKOWNIKA) +
                   Sql(", ") + profile_ + Sql(")"));
  }

  std::optional<Stop> stageOrder(const OrderRecords& r) {
    const Session& g = session();
    std::string failure;
    std::optional<SqlId> id = contractor(r.buyerIln, 1, r.deliveryPointIln, r.ultimateCustomerIln, failure);
    if (!id) return Stop{XmlImportEnd::ContractorNotFound, failure};

    // Must come before the first call of day, because the order dates are converted by the
    // connection's format.
    if (auto stop = setYmd()) return stop;
    auto ordered = day(r.header.date);
    auto expected = day(r.header.expectedDeliveryDate);
    if (!ordered || !expected) return refused();
    const Sql header =
        Sql("INSERT INTO XML_ZAMOWIENIE (ID_KONTRAHENTA, ID_FIRMY, ID_MAGAZYNU, DATA, DATA_REALIZACJI, "
            "ID_UZYTKOWNIKA, NR_ZAMOWIENIA_KLIENTA, ILN_DELIVERY_POINT, UWAGI, WALUTA, KOD_FUNKCJI, "
            "PRZETWORZONY) VALUES (") +
        *id + Sql(", ") + SqlId::ofHost(g.GLO_ID_FIRMY) + Sql(", ") + SqlId::ofHost(g.GLO_ID_MAGAZYNU) +
        Sql(", ") + *ordered + Sql(", ") + *expected + Sql(", ") + SqlId::ofHost(g.GLO_ID_UZYTKOWNIKA) +
        Sql(", ") + Sql::quoted(r.header.number) + Sql(", ") + Sql::quoted(r.deliveryPointIln) + Sql(", ") +
        Sql::quoted(r.header.remarks) + Sql(", ") + Sql::quoted(r.header.currency) + Sql(", ") +
        Sql::quoted(r.header.functionCode) + Sql(", 0)");
    if (Status s = sql::exec(header); !s) return fatal(s);
    if (Status s = sql::exec(Sql("SET DATEFORMAT DMY")); !s) return fatal(s);
    dateFormatYmd_ = false;
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      const OrderLineRecord& l = r.lines[i];
      const OrderLineValues& v = orderLines_[i];
      // A remark on the line takes the place of the item's description; the two are not joined.
      const std::string& description = l.remarks.empty() ? l.description : l.remarks;
      const Sql line = Sql("INSERT INTO XML_POZYCJA_ZAMOWIENIA (SUPPLIER_ITEM_CODE, BUYER_ITEM_CODE, EAN, "
                           "ZAMOWIONO, OPIS, CENA_NETTO, PRZELICZNIK, JEDNOSTKA) VALUES (") +
                       Sql::quoted(l.supplierItemCode) + Sql(", ") + Sql::quoted(l.buyerItemCode) +
                       Sql(", ") + Sql::quoted(l.ean) + Sql(", ") + price(v.quantity) + Sql(", ") +
                       Sql::quoted(description) + Sql(", ") + price(v.netPrice) + Sql(", ") +
                       price(v.packSize) + Sql(", ") + Sql::quoted(l.unitOfMeasure) + Sql(")");
      if (Status s = sql::exec(line); !s) return fatal(s);
    }
    return process(Sql("CALL AL_XMLObslugujZamowienia(") + SqlId::ofHost(g.GLO_ID_MAGAZYNU) + Sql(", ") +
                   SqlId::ofHost(g.GLO_ID_UZYTKOWNIKA) + Sql(", ") + profile_ + Sql(")"));
  }

 public:
  // Filled by importXmlDocument before run is called.
  std::vector<InvoiceLineValues> invoiceLines_;
  std::vector<OrderLineValues> orderLines_;

 private:
  HostRuntime& host_;
  SqlGateway& gateway_;
  XmlDocumentKind kind_;
  Sql profile_;
  std::string_view refusal_;
  std::map<std::string, SqlId> days_;
  std::vector<XmlImportedDocument> made_;
  bool dateFormatYmd_ = false;
};

XmlImportResult refusedWith(std::string_view warning) {
  // An empty warning shows no dialog, but the import is refused all the same.
  if (!warning.empty()) hostRuntime().warning(warning);
  return {XmlImportEnd::Refused, std::string(warning)};
}

}  // namespace

// Both flags are cleared first, so an import refused while reading does not show the log of an
// earlier one. The whole file is read and its numbers checked before run sends the first
// statement.
XmlImportResult importXmlDocument(XmlDocumentKind kind, std::string_view text, const XmlProfile* profile) {
  tContractorNotFound = false;
  tLogReady = false;
  std::unique_ptr<dom::Document> doc = newDocument();
  if (!doc) return {XmlImportEnd::Refused, {}};
  Staging staging(kind, profile);
  if (kind == XmlDocumentKind::Invoice) {
    ReadOutcome<InvoiceRecords> read = readInvoiceDocument(*doc, text);
    if (!read) return refusedWith(read.warning);
    for (const InvoiceLineRecord& l : read.records->lines) {
      std::optional<InvoiceLineValues> v = invoiceValues(l);
      if (!v) return refusedWith(kInvoiceLoadWarning);
      staging.invoiceLines_.push_back(std::move(*v));
    }
    // The records are passed by address, so read has to stay in scope until run returns.
    return staging.run(&*read.records, nullptr);
  }
  ReadOutcome<OrderRecords> read = readOrderDocument(*doc, text);
  if (!read) return refusedWith(read.warning);
  for (const OrderLineRecord& l : read.records->lines) {
    std::optional<OrderLineValues> v = orderValues(l);
    if (!v) return refusedWith(kOrderLoadWarning);
    staging.orderLines_.push_back(*v);
  }
  return staging.run(nullptr, &*read.records);
}

std::string_view importEndText(XmlImportEnd end) {
  // An unknown contractor counts as a finished import here; the ILN message from importLogText
  // tells the user that no document was made.
  return end == XmlImportEnd::Processed || end == XmlImportEnd::ContractorNotFound
             ? "Import zakończony!"
             : "Import przerwany błędem!";
}

bool contractorNotFound() { return tContractorNotFound; }
void clearContractorNotFound() { tContractorNotFound = false; }

std::string importLogText() {
  std::string log = tContractorNotFound ? std::string(kIlnMessage) : std::string();
  // Without a log table of this import the text is the ILN message or empty.
  if (!tLogReady) return log;
  HostRuntime& host = hostRuntime();
  auto cursor = sql::query(host.gateway(), Sql("SELECT EAN, NAZWA, OPIS FROM XML_LOG_IMPORTU"));
  if (!cursor) {
    (void)host.fatalError(cursor.status().message());
    return log;
  }
  std::size_t chars = text::length(log);
  SqlRow row;
  // The length is tested before the next row is fetched, so reading stops once the log is full.
  // The ILN message already counts towards the limit.
  while (chars < kLogChars && (*cursor)->next(row)) {
    auto column = [&](std::size_t i) { return i < row.size() && row[i] ? *row[i] : std::string(); };
    // With the EAN 123 and the description "brak" this gives "Artykul: 123;", a line break, "
    // opis: brak" and another break, 28 characters. The space and the break added next make it 31.
    std::string entry = text::trim("Artykul: " + column(0) + ";") + "\r\n" + " opis: " + column(2) + "\r\n";
    entry = " " + text::left(entry, kLogEntryChars) + "\r\n";
    const std::size_t n = text::length(entry);
    // The last entry is cut so that the log ends at exactly 1999 characters: with 1990 used, 9
    // characters of a 31-character entry still go in.
    if (chars + n > kLogChars) {
      log += text::left(entry, kLogChars - chars);
      break;
    }
    log += entry;
    chars += n;
  }
  // A read that breaks off is reported, but the entries collected up to then are still returned.
  if (!(*cursor)->status().isOk()) (void)host.fatalError((*cursor)->status().message());
  return log;
}

}  // namespace travex::xml
