/*
 * Parses a receipt and turns it into calls of the host's record procedure. Run::import finds the
 * root element, whose name leads to acceptance, which makes one call, or to rejection, which makes
 * one for each Blad. Both fill a Receipt and hand it to record, which appends it to
 * result.recorded when the call succeeds. A warning raised through Run also sets result.failed and
 * ends the import, while calls made before it stay recorded.
 */
#include "module/intrastat/receipt_import.hpp"

#include <chrono>
#include <memory>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/xml/xml_import_read.hpp"
#include "module/xml/xml_import_text.hpp"
#include "module/xml/xml_library.hpp"

namespace travex::intrastat {
namespace {

// A receipt that cannot be read is warned of in the order import's words.
constexpr std::string_view kLoadWarning = xml::kOrderLoadWarning;
constexpr long long kUnixEpochHostDay = 61730;  // 1970-01-01

// Holds the state of one import; importReceipt makes a new one each time, so results do not mix.
class Run {
 public:
  ReceiptImport result;

  void warn(std::string message) {
    hostRuntime().warning(message);
    result.warnings.push_back(std::move(message));
    result.failed = true;
  }

  // Copies the attribute when the element has it, cut to width characters
  // (0: whole).
  static void take(const dom::Node* element, std::string_view name, std::string& field, std::size_t width) {
    // Read into a local first, so that a missing or empty attribute leaves the field as it was.
    std::string value;
    xml::getAttribute(name, value, width, element);
    if (!value.empty()) field = std::move(value);
  }

  // One call of the record procedure; false after a failure (shown).
  bool record(Receipt receipt) {
    // The parameters are positional and the same for both types: an ISTA leaves the three error
    // values empty, an ISTB the declaration number.
    const Sql call = Sql("call RM_XML_IST_ZapiszISTAISTB(") + Sql::quoted(receipt.type) + Sql(",") +
                     Sql::integer(receipt.day) + Sql(",") + Sql::quoted(receipt.ownNumber) + Sql(",") +
                     Sql::quoted(receipt.declarationNumber) + Sql(",") + Sql::quoted(receipt.systemId) +
                     Sql(",") + Sql::quoted(receipt.errorCode) + Sql(",") +
                     Sql::quoted(receipt.errorDescription) + Sql(",") + Sql::quoted(receipt.errorPosition) +
                     Sql(")");
    HostRuntime& host = hostRuntime();
    if (sql::execSql(call) != 0) {
      const std::string& text = host.errorText();
      warn(text.empty() ? std::string("Błąd wywołania procedury bazy danych!") : text);
      host.closeSql();
      return false;
    }
    // Only a first field of "0" means the host had the receipt already; another value, or no row
    // at all, counts as added.
    receipt.added = host.nextRow() != 0 || text::trim(host.vax().field(0)) != "0";
    // Closed on this path and on the failing one, since rejection may call record again for the
    // next error.
    host.closeSql();
    result.recorded.push_back(std::move(receipt));
    return true;
  }

  void acceptance(const dom::Node* root, Receipt receipt) {
    // Only the first child of the root is looked at, so Akceptacja has to come before anything
    // else there.
    xml::NodePtr section = xml::firstChild(root);
    if (xml::nodeName(section.get()) != "Akceptacja") {
      warn("Niekompletny dokument ISTA - brak sekcji Akceptacja!");
      return;
    }
    std::string date;
    take(section.get(), "DataPrzyjecia", date, 0);
    // A missing date leaves the string empty, which receiptDay turns into 0; the receipt is still
    // recorded.
    receipt.day = receiptDay(date);
    take(section.get(), "NrDeklaracji", receipt.declarationNumber, kDeclarationNumberChars);
    take(section.get(), "NrWlasny", receipt.ownNumber, 0);
    take(section.get(), "IdentyfikatorSystemowy", receipt.systemId, kSystemIdChars);
    record(std::move(receipt));
  }

  void rejection(const dom::Node* root, Receipt receipt) {
    xml::NodePtr section = xml::firstChild(root);
    if (xml::nodeName(section.get()) != "Odrzucenie") {
      warn("Niekompletny dokument ISTB - brak sekcji Odrzucenie!");
      return;
    }
    std::string date;
    take(section.get(), "DataOdmowyPrzyjecia", date, 0);
    receipt.day = receiptDay(date);
    take(section.get(), "NrWlasny", receipt.ownNumber, 0);
    take(section.get(), "IdentyfikatorSystemowy", receipt.systemId, kSystemIdChars);
    xml::NodePtr child = xml::firstChild(section.get());
    // A rejection without any error inside records nothing, since the calls are made per Blad.
    if (!child) {
      warn("Niekompletny dokument ISTB - brak sekcji Blad!");
      return;
    }
    // Stops at the first child that is not a Blad and at the first failed call. With Blad, Blad,
    // Inne two errors are recorded, then the warning ends the import.
    for (; child; child = xml::nextSibling(child.get())) {
      const std::string name = xml::nodeName(child.get());
      if (name != "Blad") {
        warn("Niekompletny dokument ISTB - brak sekcji Blad! " + name);
        return;
      }
      // Each error gives its own fields: one that lacks an attribute does
      // not inherit the value of the error before it.
      Receipt error = receipt;
      take(child.get(), "Kod", error.errorCode, kErrorCodeChars);
      take(child.get(), "OpisBledu", error.errorDescription, kErrorDescriptionChars);
      take(child.get(), "Pozycja", error.errorPosition, kErrorPositionChars);
      if (!record(std::move(error))) return;
    }
  }

  void import(std::string_view text) {
    std::unique_ptr<dom::Document> doc = xml::newDocument();
    if (!doc || dom::failed(doc->reset())) {
      // Sets the flag directly: no warning is raised or stored on this path.
      result.failed = true;
      return;
    }
    if (doc->loadXml(text) != dom::kOk) {
      warn(std::string(kLoadWarning));
      return;
    }
    xml::NodePtr node = xml::firstChild(doc.get());
    // Steps over at most two leading nodes, the XML declaration and a stylesheet instruction.
    // Whatever follows is taken as the root, so a comment in that place fails the type test below.
    for (int skipped = 0; skipped < 2 && node; ++skipped) {
      const std::string name = xml::nodeName(node.get());
      if (name != "xml" && name != "xml-stylesheet") break;
      node = xml::nextSibling(node.get());
    }
    Receipt receipt;
    receipt.type = xml::nodeName(node.get());
    if (receipt.type != "ISTA" && receipt.type != "ISTB") {
      warn("To nie jest poprawny plik ISTA/ISTB!");
    } else if (receipt.type == "ISTA") {
      acceptance(node.get(), std::move(receipt));
    } else {
      rejection(node.get(), std::move(receipt));
    }
    // The node belongs to the document's tree, so it is let go before the document is reset.
    node.reset();
    (void)doc->reset();
  }
};

bool digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// Expects a string that digits has accepted; receiptDay passes at most four characters, so the int
// cannot overflow.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

long long receiptDay(std::string_view value) {
  // The fixed positions read below need ten characters. Anything behind them is ignored, so
  // "2000-01-01T08:15" counts as 2000-01-01.
  if (value.size() < 10) return 0;
  const std::string_view d = value.substr(0, 10);
  if (d[4] != '-' || d[7] != '-' || !digits(d.substr(0, 4)) || !digits(d.substr(5, 2)) ||
      !digits(d.substr(8, 2))) {
    return 0;
  }
  const std::chrono::year_month_day date{std::chrono::year(number(d.substr(0, 4))),
                                         std::chrono::month(static_cast<unsigned>(number(d.substr(5, 2)))),
                                         std::chrono::day(static_cast<unsigned>(number(d.substr(8, 2))))};
  // Rejects dates such as 2023-02-29 or a month 13 before the conversion to a day count.
  if (!date.ok()) return 0;
  // For 2000-01-01 this is 10957 + 61730 = 72687.
  const long long day = std::chrono::sys_days(date).time_since_epoch().count() + kUnixEpochHostDay;
  // Dates before 1800-12-28 would come out negative and are reported as 0, like an invalid date.
  return day > 0 ? day : 0;
}

bool readReceiptFile(const std::string& path, std::string& text, ReceiptImport& out) {
  const xml::XmlFileText read =
      xml::readXmlImportFile(path, {.maxChars = xml::kReceiptTextChars, .overLimit = xml::OverLimit::Cut});
  if (read.status == xml::XmlFileReadStatus::Ok) {
    text = read.text;
    return true;
  }
  // Never too large: the text is cut to the limit.
  std::string message = xml::fileReadMessage(read.status, path, kLoadWarning);
  // Does by hand what Run::warn does, because no Run exists while the file is being read.
  hostRuntime().warning(message);
  out.warnings.push_back(std::move(message));
  out.failed = true;
  return false;
}

ReceiptImport importReceipt(std::string_view text) {
  Run run;
  run.import(text);
  // The explicit move is needed: a member of a local object is not moved by a plain return.
  return std::move(run.result);
}

ReceiptImport importReceiptFile(const std::string& path) {
  ReceiptImport out;
  std::string text;
  if (!readReceiptFile(path, text, out)) return out;
  // After a good read, out is still empty and is dropped in favour of the import's own result.
  return importReceipt(text);
}

std::string_view receiptImportEndText(const ReceiptImport& import) {
  // A single failure decides the text, even when some receipts were recorded before it.
  return import.failed ? "Import przerwany błędem!" : "Import zakończony!";
}

std::string receiptFolder(std::string_view fileName) {
  // Keeps the separator so that a name can be appended directly: "in/a.xml" gives "in/", and
  // "a.xml" gives an empty string.
  const std::size_t at = fileName.find_last_of("\\/");
  return at == std::string_view::npos ? std::string() : std::string(fileName.substr(0, at + 1));
}

}  // namespace travex::intrastat
