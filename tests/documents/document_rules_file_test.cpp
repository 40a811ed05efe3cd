// The document rules over the rows of a real export: the demo database's
// marked MW documents written by kronva export-documents and read back
// with the import's section reader into a fresh database whose current
// warehouse carries the symbol of the documents' target. The master rows
// the documents need are mapped as the master rules leave them (each
// warehouse by its symbol, contractors and articles as new rows); the
// document sections go through the rules. Transfers to the current warehouse
// arrive as receipt drafts with their positions and serial codes, the others
// are skipped by the answer given beforehand.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "document_rules_fixture.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/import/section_reader.hpp"

namespace travex::documents::testing {
namespace {

class DocumentFileRules : public DocumentRulesTest {
 protected:
  static void SetUpTestSuite() {
    DocumentRulesTest::SetUpTestSuite();
    demoDir_ = new import::testing::TempDir;
    const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
    auto init = host::db::testing::runCommand(program + " db init --demo '" + demoPath() + "'");
    ASSERT_EQ(init.exitCode, 0) << init.output;
    auto exported = host::db::testing::runCommand(program + " export-documents --db '" + demoPath() +
                                                  "' --kind documents --file '" + filePath() + "'");
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
  }
  static void TearDownTestSuite() {
    delete demoDir_;
    demoDir_ = nullptr;
    DocumentRulesTest::TearDownTestSuite();
  }
  static std::string demoPath() { return demoDir_->file("demo.db"); }
  static std::string filePath() { return demoDir_->file("mw.txt"); }

  bool withWorld() const override { return false; }

  void SetUp() override {
    DocumentRulesTest::SetUp();
    if (HasFatalFailure()) return;
    auto source = host::db::openHostDatabase(demoPath());
    ASSERT_TRUE(source.isOk()) << source.status().message();
    source_ = std::move(*source);
    host::db::registerHostObjects(*source_);
    // The current warehouse is the target of the demo's transfers from
    // its first warehouse.
    ASSERT_NO_FATAL_FAILURE(exec("UPDATE MAGAZYN SET SYMBOL=N'" +
                                 sourceValue("SELECT SYMBOL FROM MAGAZYN WHERE ID_MAGAZYNU=2") +
                                 "' WHERE ID_MAGAZYNU=1"));
    doc_.warehouseAnswer = WarehouseAnswer::Skip;
  }
  void TearDown() override {
    source_.reset();
    DocumentRulesTest::TearDown();
  }

  std::vector<std::string> sourceLines(const std::string& sql) {
    std::vector<std::string> out;
    auto cursor = source_->query(sql);
    EXPECT_TRUE(cursor.isOk()) << sql << "\n" << cursor.status().message();
    if (!cursor) return out;
    SqlRow row;
    while ((*cursor)->next(row)) {
      std::string l;
      for (std::size_t i = 0; i < row.size(); ++i)
        l += (i ? "|" : "") + (row[i] ? *row[i] : std::string("NULL"));
      out.push_back(l);
    }
    return out;
  }
  std::string sourceValue(const std::string& sql) {
    auto l = sourceLines(sql);
    return l.empty() ? std::string() : l.front();
  }
  static std::string quoted(const std::string& v) {
    std::string out = "N'";
    for (char ch : v) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
  }

  // The master rows as the master rules map them.
  void mapMaster(std::string_view table) {
    if (table == "MAGAZYN") {
      const std::string symbol = row_.value("SYMBOL");
      std::string id = value("SELECT ID_MAGAZYNU FROM MAGAZYN WHERE ID_FIRMY=1 AND SYMBOL=" + quoted(symbol));
      if (id.empty()) {
        id = value("SELECT max(ID_MAGAZYNU)+1 FROM MAGAZYN");
        exec("INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (" + id + ", 1, " +
             quoted(row_.value("NAZWA")) + ", " + quoted(symbol) + ")");
      }
      exec("INSERT INTO MAGAZYN_TYM (ID_STARE, ID_NOWE, NAZWA, SYMBOL) VALUES (" + row_.value("ID_MAGAZYNU") +
           ", " + id + ", " + quoted(row_.value("NAZWA")) + ", " + quoted(symbol) + ")");
    } else if (table == "KONTRAHENT") {
      const std::string id = value("SELECT isnull(max(ID_KONTRAHENTA),0)+1 FROM KONTRAHENT");
      exec("INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA) VALUES (" + id + ", 1, " +
           quoted(row_.value("NAZWA")) + ")");
      exec("INSERT INTO KONTRAHENT_TYM (ID_STARE, ID_NOWE, NAZWA) VALUES (" + row_.value("ID_KONTRAHENTA") +
           ", " + id + ", " + quoted(row_.value("NAZWA")) + ")");
    } else if (table == "ARTYKUL") {
      const std::string id = value("SELECT isnull(max(ID_ARTYKULU),0)+1 FROM ARTYKUL");
      exec(
          "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, INDEKS_KATALOGOWY, RODZAJ, STAN, SEMAFOR) "
          "VALUES (" +
          id + ", 1, " + quoted(row_.value("NAZWA")) + ", " + quoted(row_.value("INDEKS_KATALOGOWY")) + ", " +
          quoted(row_.value("RODZAJ")) + ", 0, 0)");
      exec("INSERT INTO ARTYKUL_TYM (ID_STARE, ID_NOWE, NAZWA, INDEKS_KATALOGOWY) VALUES (" +
           row_.value("ID_ARTYKULU") + ", " + id + ", " + quoted(row_.value("NAZWA")) + ", " +
           quoted(row_.value("INDEKS_KATALOGOWY")) + ")");
    }
  }

  // Every section of the file's documents module.
  void importFile() {
    auto lines = exchange::ExchangeLineReader::open(filePath());
    ASSERT_TRUE(lines.isOk()) << lines.status().message();
    import::SectionReader reader(*lines, row_, log_, exchange::ParseFrom::File);
    auto module = reader.nextModule();
    ASSERT_TRUE(module.isOk()) << module.status().message();
    static constexpr std::string_view kTables[] = {
        "MAGAZYN",        "KONTRAHENT", "ARTYKUL", "DOKUMENT_MAGAZYNOWY", "POZYCJA_DOKUMENTU_MAGAZYNOWEGO",
        "KOD_EGZEMPLARZA"};
    for (int section = 0; section < 20; ++section) {
      auto head = reader.open(kTables);
      ASSERT_TRUE(head.isOk()) << head.status().message();
      ASSERT_TRUE(reader.readHead().isOk());
      while (true) {
        auto more = reader.nextRow();
        ASSERT_TRUE(more.isOk()) << more.status().message();
        if (!*more) break;
        if (!head->known()) continue;
        if (documentTableRule(head->table)) {
          ASSERT_NO_FATAL_FAILURE(runStored(head->table, reader.flags()));
        } else {
          ASSERT_NO_FATAL_FAILURE(mapMaster(head->table));
        }
      }
    }
  }

  // The positions of the source's marked documents to that warehouse, by
  // article index: quantity, net price, discount, serial codes.
  std::vector<std::string> sourcePositions(const std::string& target) {
    return sourceLines(
        "SELECT d.NUMER, a.INDEKS_KATALOGOWY, p.ILOSC, p.CENA_NETTO, p.RABAT, (SELECT count(*) FROM "
        "KOD_EGZEMPLARZA k WHERE k.ID_POZYCJI_DOK_MAG=p.ID_POZ_DOK_MAG) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO "
        "p JOIN "
        "DOKUMENT_MAGAZYNOWY d ON d.ID_DOK_MAGAZYNOWEGO=p.ID_DOK_MAGAZYNOWEGO JOIN ARTYKUL a ON "
        "a.ID_ARTYKULU=p.ID_ARTYKULU JOIN ZAZNACZONE z ON z.ID=d.ID_DOK_MAGAZYNOWEGO AND z.UZYCIE=1 AND "
        "z.ID_SESJI=1 WHERE d.RODZAJ_DOKUMENTU='MW' AND d.ID_MAGAZYNU_DOCELOWEGO=" +
        target + " ORDER BY 1, 2, 3, 4, 5");
  }

  std::unique_ptr<host::SqliteGateway> source_;
  static inline import::testing::TempDir* demoDir_ = nullptr;
};

TEST_F(DocumentFileRules, TransfersToTheCurrentWarehouseArriveWithTheirPositionsAndCodes) {
  const Lines expected = sourcePositions("2");
  ASSERT_FALSE(expected.empty());
  ASSERT_FALSE(sourcePositions("3").empty()) << "the demo marks transfers to another warehouse too";
  ASSERT_NO_FATAL_FAILURE(importFile());

  // Positions as multisets, with their serial codes.
  EXPECT_EQ(
      lines("SELECT d.NUMER, a.INDEKS_KATALOGOWY, p.ILOSC, p.CENA_NETTO, p.RABAT, (SELECT count(*) FROM "
            "KOD_EGZEMPLARZA k WHERE k.ID_POZYCJI_DOK_MAG=p.ID_POZ_DOK_MAG) FROM "
            "POZYCJA_DOKUMENTU_MAGAZYNOWEGO "
            "p JOIN DOKUMENT_MAGAZYNOWY d ON d.ID_DOK_MAGAZYNOWEGO=p.ID_DOK_MAGAZYNOWEGO JOIN ARTYKUL a ON "
            "a.ID_ARTYKULU=p.ID_ARTYKULU ORDER BY 1, 2, 3, 4, 5"),
      expected);
  // Receipt drafts of the current warehouse, their target the source's
  // warehouse, their contractor the translated one.
  const std::string sourceWarehouse = value("SELECT ID_NOWE FROM MAGAZYN_TYM WHERE ID_STARE=1");
  EXPECT_EQ(
      lines("SELECT DISTINCT ID_FIRMY, ID_MAGAZYNU, ID_MAGAZYNU_DOCELOWEGO, RODZAJ_DOKUMENTU, PRZYCHOD, "
            "ROZCHOD, FLAGA_STANU FROM DOKUMENT_MAGAZYNOWY"),
      Lines{"1|1|" + sourceWarehouse + "|MP|1|0|0"});
  EXPECT_EQ(
      lines("SELECT d.NUMER, coalesce(k.NAZWA, '-') FROM DOKUMENT_MAGAZYNOWY d LEFT JOIN KONTRAHENT k ON "
            "k.ID_KONTRAHENTA=d.ID_KONTRAHENTA ORDER BY 1"),
      sourceLines("SELECT d.NUMER, coalesce(k.NAZWA, '-') FROM DOKUMENT_MAGAZYNOWY d LEFT JOIN KONTRAHENT k "
                  "ON k.ID_KONTRAHENTA=d.ID_KONTRAHENTA JOIN ZAZNACZONE z ON z.ID=d.ID_DOK_MAGAZYNOWEGO AND "
                  "z.UZYCIE=1 AND z.ID_SESJI=1 WHERE d.RODZAJ_DOKUMENTU='MW' AND d.ID_MAGAZYNU_DOCELOWEGO=2 "
                  "ORDER BY 1"));
  // Positions are receipts; the skipped documents left no mapping row.
  EXPECT_EQ(lines("SELECT DISTINCT RODZAJ_POZYCJI FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), Lines{"P"});
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY_TYM WHERE ID_NOWE IS NULL"), "0");
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY_TYM"),
            value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"));
  EXPECT_TRUE(host_->warnings.empty()) << host_->warnings.front();
  EXPECT_TRUE(host_->fatalErrors.empty()) << host_->fatalErrors.front();
  // The log names only what the skipped documents left: their positions
  // and the serial codes of those.
  std::size_t codes = 0;
  std::size_t positions = 0;
  for (const std::string& line : logLines()) {
    if (line.rfind("  Blad wstawiania danych do KOD_EGZEMPLARZA, ID_KODU=", 0) == 0)
      ++codes;
    else if (line.rfind("  Pominieto rekord POZYCJA_DOKUMENTU_MAGAZYNOWEGO, ID_POZ_DOK_MAG=", 0) == 0)
      ++positions;
    else if (line.find("Blad") != std::string::npos || line.find("Pominieto") != std::string::npos)
      ADD_FAILURE() << line;
  }
  std::size_t skippedCodes = 0;
  for (const std::string& l : sourcePositions("3")) skippedCodes += std::stoul(l.substr(l.rfind('|') + 1));
  EXPECT_EQ(positions, sourcePositions("3").size());
  EXPECT_EQ(codes, skippedCodes);
}

// The drafts are what the host's approval takes: approved as the driver
// approves them, they are numbered by the target's default numbering and
// move the stock by their quantities.
TEST_F(DocumentFileRules, TheArrivedDraftsAreApprovedByTheHost) {
  ASSERT_NO_FATAL_FAILURE(importFile());
  const Lines documents = lines("SELECT ID_NOWE FROM DOKUMENT_MAGAZYNOWY_TYM ORDER BY ID_NOWE");
  ASSERT_GE(documents.size(), 2u);
  const std::string type =
      value("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='MP'");
  for (const std::string& id : documents) {
    const std::string date = value("SELECT DATA FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=" + id);
    const std::string target =
        value("SELECT ID_MAGAZYNU_DOCELOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=" + id);
    ASSERT_NO_FATAL_FAILURE(exec(
        "call JL_ZatwierdzDokumentMagazynowy(" + id + ", " + type + ", 'MP', " + date + ", 0, " + target +
        ", 1, 0, 0, 0, 0, '0', '', 2, 1, 0, 1, 1, 'PLN', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, '', 0, "
        "'', 0)"));
  }
  Lines numbers = lines("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY ORDER BY ID_DOK_MAGAZYNOWEGO");
  ASSERT_EQ(numbers.size(), documents.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i].rfind("MP/" + std::to_string(i + 1) + "/", 0), 0u) << numbers[i];
  }
  EXPECT_EQ(
      lines("SELECT a.INDEKS_KATALOGOWY, a.STAN FROM ARTYKUL a WHERE a.STAN<>0 ORDER BY 1"),
      lines(
          "SELECT a.INDEKS_KATALOGOWY, sum(p.ILOSC) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN ARTYKUL a ON "
          "a.ID_ARTYKULU=p.ID_ARTYKULU GROUP BY a.INDEKS_KATALOGOWY ORDER BY 1"));
  EXPECT_EQ(value("SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE FLAGA_STANU=1"),
            std::to_string(documents.size()));
}

}  // namespace
}  // namespace travex::documents::testing
