// The ECOD XML import, against `xmllint --noout` of the same files, each in
// a process of its own:
//
//   build/bench/bench_xml_import_bench [--scale N] [--max-scale M] [--runs R] [--work DIR]
//
// For scales N, 2N ... up to M (default 1 and 2) it writes, untimed, an
// order file of 10,000 × scale lines and 1,000 × scale one-line invoice
// files (each its own number) naming articles of a demo database (scale 1,
// made once), and then times, on a fresh copy of that database each time:
//   - the import of the order file (read as the import window reads it, but
//     without its 2 MB limit: at 2N the file is larger), staged and processed
//     by the host's procedures;
//   - the import of every invoice file, one after the other, in one process;
//   - xmllint --noout of the same files (one process each) as the reference.
// The importing process is this program run again with --child (the module
// and the host linked in, the DOM on libxml2), so that its peak memory is
// its own. Reported: lines per second, the import's time over xmllint's,
// time(2N)/time(N) and the peak memory per scale (xmllint's beside it); then
// a line per goal: time(2N)/time(N) at most 2.2 (wall time), peak memory
// flat. One order file twice as long is a document twice as large, which
// the DOM holds whole: its peak grows with it, as xmllint's does.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_process.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/xml/xml_document_import.hpp"
#include "module/xml/xml_import_text.hpp"

namespace {
namespace fs = std::filesystem;
using namespace travex::bench;

constexpr double kXmlDoublingGoal = 2.2;
constexpr long kOrderLines = 10'000;
constexpr long kInvoiceFiles = 1'000;
constexpr const char* kIln = "5907771234560";

std::string firstValue(travex::host::SqliteGateway& g, const std::string& sql) {
  auto cursor = g.query(sql);
  travex::SqlRow row;
  if (!cursor || !(*cursor)->next(row) || row.empty() || !row[0]) return {};
  return *row[0];
}

// The demo database with a contractor of our ILN; the articles' EANs.
bool makeDatabase(const std::string& path, std::vector<std::string>& eans) {
  fs::remove(path);
  auto gateway = travex::host::SqliteGateway::open(path);
  if (!gateway) return false;
  travex::host::db::registerHostObjects(**gateway);
  travex::Status s = travex::host::db::createHostDatabase(**gateway);
  if (s) s = travex::host::db::fillDemoData(**gateway, {.scale = 1});
  const std::string contractor =
      s ? firstValue(**gateway, "SELECT min(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY = 1") : "";
  if (s)
    s = (*gateway)->execute(std::string("UPDATE KONTRAHENT SET ILN = '") + kIln +
                            "' WHERE ID_KONTRAHENTA = " + contractor);
  if (!s) {
    std::fprintf(stderr, "demo database: %s\n", s.message().c_str());
    return false;
  }
  auto cursor = (*gateway)->query("SELECT EAN FROM ARTYKUL WHERE ISNULL(EAN, '') <> '' ORDER BY ID_ARTYKULU");
  if (!cursor) return false;
  travex::SqlRow row;
  while ((*cursor)->next(row)) eans.push_back(row.at(0).value_or(""));
  return !eans.empty();
}

void writeOrder(const std::string& path, long lines, const std::vector<std::string>& eans) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document-Order>\n<Order-Header>\n"
         "<OrderNumber>BENCH/1</OrderNumber>\n<OrderDate>2015-03-15</OrderDate>\n"
         "<ExpectedDeliveryDate>2015-03-17</ExpectedDeliveryDate>\n<OrderCurrency>PLN</OrderCurrency>\n"
         "</Order-Header>\n<Order-Parties>\n<Buyer>\n<ILN>"
      << kIln << "</ILN>\n</Buyer>\n</Order-Parties>\n<Order-Lines>\n";
  for (long i = 0; i < lines; ++i) {
    out << "<Line>\n<Line-Item>\n<LineNumber>" << i + 1 << "</LineNumber>\n<EAN>" << eans[i % eans.size()]
        << "</EAN>\n<ItemDescription>Pozycja " << i + 1 << "</ItemDescription>\n<OrderedQuantity>"
        << 1 + i % 7
        << ".5</OrderedQuantity>\n<OrderedUnitNetPrice>12.125</OrderedUnitNetPrice>\n</Line-Item>\n</Line>\n";
  }
  out << "</Order-Lines>\n</Document-Order>\n";
}

void writeInvoices(const std::string& folder, long files, const std::vector<std::string>& eans) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (long i = 0; i < files; ++i) {
    std::ofstream out(folder + "/FV_" + std::to_string(i + 1) + ".xml", std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document-Invoice>\n<Invoice-Header>\n"
           "<InvoiceNumber>FV/BENCH/"
        << i + 1
        << "</InvoiceNumber>\n<InvoiceDate>2015-03-15</InvoiceDate>\n<SalesDate>2015-03-15</SalesDate>\n"
           "<InvoiceCurrency>PLN</InvoiceCurrency>\n<InvoicePaymentDueDate>2015-04-14</"
           "InvoicePaymentDueDate>\n"
           "<InvoicePostDate>2015-03-16</InvoicePostDate>\n<DocumentFunctionCode>O</DocumentFunctionCode>\n"
           "</Invoice-Header>\n<Invoice-Parties>\n<Seller>\n<ILN>"
        << kIln << "</ILN>\n</Seller>\n</Invoice-Parties>\n<Invoice-Lines>\n<Line>\n<Line-Item>\n"
        << "<LineNumber>1</LineNumber>\n<EAN>" << eans[i % eans.size()]
        << "</EAN>\n<ItemDescription>Towar</ItemDescription>\n<InvoiceQuantity>3</InvoiceQuantity>\n"
           "<InvoiceUnitNetPrice>10.125</InvoiceUnitNetPrice>\n<TaxRate>23</TaxRate>\n"
           "<TaxCategoryCode>S</TaxCategoryCode>\n<TaxAmount>6.99</TaxAmount>\n<NetAmount>30.38</NetAmount>\n"
           "</Line-Item>\n</Line>\n</Invoice-Lines>\n</Document-Invoice>\n";
  }
}

// --child order|invoice DB FILE...: imports the files into the database;
// exit 0 when every one was processed.
int child(int argc, char** argv) {
  if (argc < 5) return 2;
  const bool orders = std::strcmp(argv[2], "order") == 0;
  auto gateway = travex::host::SqliteGateway::open(argv[3]);
  if (!gateway) return 1;
  travex::host::db::registerHostObjects(**gateway);
  travex::host::ScriptedToolkit toolkit;
  travex::host::HostServices services(**gateway, toolkit);
  travex::attachHost(&services);
  travex::Session& s = travex::session();
  s.GLO_ID_FIRMY = 1;
  s.GLO_ID_MAGAZYNU = 1;
  s.GLO_ID_UZYTKOWNIKA = 1;
  s.GLO_ID_PRACOWNIKA = 1;
  travex::xml::XmlFileReadOptions options;
  options.renameOrderElements = orders;
  options.maxChars = static_cast<std::size_t>(-1);
  int status = 0;
  for (int i = 4; i < argc && status == 0; ++i) {
    const travex::xml::XmlFileText file = travex::xml::readXmlImportFile(argv[i], options);
    if (file.status != travex::xml::XmlFileReadStatus::Ok) {
      std::fprintf(stderr, "%s: not read\n", argv[i]);
      status = 1;
      break;
    }
    const travex::xml::XmlImportResult r = travex::xml::importXmlDocument(
        orders ? travex::xml::XmlDocumentKind::Order : travex::xml::XmlDocumentKind::Invoice, file.text,
        nullptr);
    if (r.end != travex::xml::XmlImportEnd::Processed) {
      std::fprintf(stderr, "%s: %s\n", argv[i], r.message.c_str());
      status = 1;
    }
  }
  travex::attachHost(nullptr);
  return status;
}

struct Measure {
  int scale = 0;
  long orderLines = 0;
  long invoices = 0;
  Run order, invoicesRun, lintOrder, lintInvoices;
};

Run best(const std::vector<std::string>& argv, int runs, const std::string& db = {},
         const std::string& source = {}) {
  Run result;
  for (int i = 0; i < runs; ++i) {
    if (!db.empty()) fs::copy_file(source, db, fs::copy_options::overwrite_existing);
    Run r = spawnAndWait(argv, "/dev/null", db.empty() ? "/dev/null" : db + ".err");
    if (r.status != 0) return r;
    keepBest(result, r, i == 0);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
  Options o;
  if (!parseOptions(argc, argv, "travex_xml_import_bench", o)) return 2;
  if (o.instructions) {
    std::fprintf(stderr, "--instructions: not measured by this benchmark\n");
    return 2;
  }
  if (o.maxScale == 0) o.maxScale = 2 * o.scale;
  const std::vector<int> scales = o.scales();
  fs::create_directories(o.work);
  const std::string source = o.work + "/source.db";
  std::vector<std::string> eans;
  if (!makeDatabase(source, eans)) return 1;
  const std::string self = fs::absolute(argv[0]).string();

  std::vector<Measure> measures;
  for (int s : scales) {
    Measure m;
    m.scale = s;
    m.orderLines = kOrderLines * s;
    m.invoices = kInvoiceFiles * s;
    const std::string orderFile = o.work + "/order_" + std::to_string(s) + ".xml";
    const std::string folder = o.work + "/invoices_" + std::to_string(s);
    writeOrder(orderFile, m.orderLines, eans);
    writeInvoices(folder, m.invoices, eans);
    std::vector<std::string> invoiceFiles;
    for (long i = 0; i < m.invoices; ++i)
      invoiceFiles.push_back(folder + "/FV_" + std::to_string(i + 1) + ".xml");
    const std::string db = o.work + "/target.db";

    m.order = best({self, "--child", "order", db, orderFile}, o.runs, db, source);
    std::vector<std::string> invoiceArgs = {self, "--child", "invoice", db};
    invoiceArgs.insert(invoiceArgs.end(), invoiceFiles.begin(), invoiceFiles.end());
    m.invoicesRun = best(invoiceArgs, o.runs, db, source);
    if (m.order.status != 0 || m.invoicesRun.status != 0) {
      std::fprintf(stderr, "the import failed (exit %d, %d); see %s.err\n", m.order.status,
                   m.invoicesRun.status, db.c_str());
      return 1;
    }
    m.lintOrder = best({"xmllint", "--noout", orderFile}, o.runs);
    std::vector<std::string> lint = {"xmllint", "--noout"};
    lint.insert(lint.end(), invoiceFiles.begin(), invoiceFiles.end());
    m.lintInvoices = best(lint, o.runs);
    if (m.lintOrder.status != 0 || m.lintInvoices.status != 0) {
      std::fprintf(stderr, "xmllint --noout failed\n");
      return 1;
    }
    measures.push_back(m);
  }

  std::printf("%-6s %-9s %8s %10s %10s %10s %11s %10s %10s\n", "scale", "import", "lines", "wall s",
              "lines/s", "xmllint s", "import/lint", "2N/N wall", "peak MiB");
  for (int kind = 0; kind < 2; ++kind) {
    for (std::size_t i = 0; i < measures.size(); ++i) {
      const Measure& m = measures[i];
      const Run& r = kind == 0 ? m.order : m.invoicesRun;
      const Run& lint = kind == 0 ? m.lintOrder : m.lintInvoices;
      const long lines = kind == 0 ? m.orderLines : m.invoices;
      char wall[16] = "";
      if (i > 0) {
        const Run& before = kind == 0 ? measures[i - 1].order : measures[i - 1].invoicesRun;
        std::snprintf(wall, sizeof wall, "%.2f", r.seconds / before.seconds);
      }
      std::printf("%-6d %-9s %8ld %10.3f %10.0f %10.3f %11.2f %10s %10.1f %10.1f\n", m.scale,
                  kind == 0 ? "order" : "invoices", lines, r.seconds, static_cast<double>(lines) / r.seconds,
                  lint.seconds, r.seconds / lint.seconds, wall, static_cast<double>(r.maxRssKb) / 1024.0,
                  static_cast<double>(lint.maxRssKb) / 1024.0);
    }
  }
  const Worst order = worstDoubling(scales, [&](std::size_t i) { return measures[i].order.seconds; });
  const Worst invoices =
      worstDoubling(scales, [&](std::size_t i) { return measures[i].invoicesRun.seconds; });
  std::printf("goal: order time(2N)/time(N) at most %.1f: worst %.2f (scale %d to %d): %s\n",
              kXmlDoublingGoal, order.ratio, order.from, 2 * order.from,
              metText(order.ratio <= kXmlDoublingGoal));
  std::printf("goal: invoices time(2N)/time(N) at most %.1f: worst %.2f (scale %d to %d): %s\n",
              kXmlDoublingGoal, invoices.ratio, invoices.from, 2 * invoices.from,
              metText(invoices.ratio <= kXmlDoublingGoal));
  printMemoryGoal("order import", scales, measures.front().order.maxRssKb, measures.back().order.maxRssKb);
  printMemoryGoal("invoice import", scales, measures.front().invoicesRun.maxRssKb,
                  measures.back().invoicesRun.maxRssKb);
  return 0;
}
