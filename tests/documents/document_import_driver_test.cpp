// The document import between two real host databases: the demo's marked
// MW documents of its first warehouse exported with kronva
// export-documents, a fresh installation (kronva db init) as the target,
// kronva import-documents into its company 1 and warehouse 1. The driver's
// ways out (a refused file, an unanswered question, a dry run, Ctrl-C's
// stop) and what the master tables of the file become in the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/documents/document_import_fixture.hpp"

namespace travex::documents::testing {
namespace {

using import::testing::readBytes;

class DocumentImport : public DocumentImportRun {
 protected:
  void SetUp() override {
    ASSERT_EQ(run("db init " + source() + " --demo"), 0) << output();
    ASSERT_EQ(run("export-documents --db " + source() + " --file " + file() + " --kind documents" + temp()),
              0)
        << output();
    ASSERT_EQ(run("db init " + target()), 0) << output();
  }
};

TEST_F(DocumentImport, MasterRowsArriveInTheSessionWarehouseAndNoMappingTableIsLeft) {
  exec(target(), "UPDATE MAGAZYN SET NAZWA='Nasz magazyn', OPIS='bez zmian' WHERE ID_MAGAZYNU=1");
  ASSERT_EQ(importDocuments(" --answer-default-price nie --answer-warehouse kontynuuj"), 0) << output();
  EXPECT_TRUE(mappingTables().empty()) << mappingTables().front();

  // Every article of the file is new here: its own product article, the
  // stock its receipts brought, the warehouse's root node, the category of the same name.
  const auto articles =
      rows(target(),
           "SELECT a.INDEKS_KATALOGOWY, k.NAZWA, a.ID_ARTYKULU_PROD=a.ID_ARTYKULU, "
           "abs(a.STAN-ifnull((SELECT sum(p.ILOSC) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p WHERE "
           "p.ID_ARTYKULU=a.ID_ARTYKULU AND p.RODZAJ_POZYCJI='P'),0))<0.00005, "
           "a.ID_KATEGORII_TREE=(SELECT ID_KATEGORII_TREE FROM KATEGORIA_ARTYKULU_TREE t WHERE "
           "t.ID_MAGAZYNU=1 AND t.POZIOM=0) FROM ARTYKUL a LEFT JOIN KATEGORIA_ARTYKULU k ON "
           "k.ID_KATEGORII=a.ID_KATEGORII AND k.ID_MAGAZYNU=1 WHERE a.ID_MAGAZYNU=1");
  ASSERT_FALSE(articles.empty());
  for (const std::string& a : articles) {
    const std::string index = a.substr(0, a.find(" | "));
    const auto inSource =
        rows(source(),
             "SELECT a.INDEKS_KATALOGOWY, k.NAZWA, 1, 1, 1 FROM ARTYKUL a JOIN KATEGORIA_ARTYKULU k "
             "ON k.ID_KATEGORII=a.ID_KATEGORII WHERE a.ID_MAGAZYNU=1 AND a.INDEKS_KATALOGOWY='" +
                 index + "'");
    ASSERT_EQ(inSource.size(), 1u) << index;
    EXPECT_EQ(a, inSource[0]);
  }
  EXPECT_EQ(static_cast<long>(articles.size()), count(target(), "SELECT count(*) FROM ARTYKUL"));

  // The source's warehouses by symbol: the current one reused as it was,
  // the others made.
  EXPECT_EQ(rows(target(), "SELECT ID_MAGAZYNU, SYMBOL, NAZWA, OPIS FROM MAGAZYN WHERE SYMBOL='MG'"),
            std::vector<std::string>{"1 | MG | Nasz magazyn | bez zmian"});
  EXPECT_GT(count(target(), "SELECT count(*) FROM MAGAZYN"), 1);

  // Every document that arrived is an approved MP receipt with its note,
  // and the command names each with its number.
  EXPECT_EQ(
      count(target(),
            "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE RODZAJ_DOKUMENTU<>'MP' OR FLAGA_STANU<>1 OR "
            "PRZYCHOD<>1 OR UWAGI NOT LIKE 'Dokument eksportowany z  %/%. Numer dokumentu MW:MW/%'"),
      0);
  std::size_t named = 0;
  for (std::size_t at = output().find("\ndocument "); at != std::string::npos;
       at = output().find("\ndocument ", at + 1)) {
    named += output().compare(output().find(": ", at) + 2, 3, "MP/") == 0 ? 1 : 0;
  }
  EXPECT_EQ(static_cast<long>(named), count(target(), "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"));

  // A new contractor's payer is a contractor of the target (itself unless
  // its payer came too); its references point at rows of the target.
  EXPECT_EQ(
      count(target(),
            "SELECT count(*) FROM KONTRAHENT k WHERE k.ID_PLATNIKA IS NULL OR NOT EXISTS (SELECT 1 FROM "
            "KONTRAHENT p WHERE p.ID_KONTRAHENTA=k.ID_PLATNIKA) OR (k.ID_KLASYFIKACJI IS NOT NULL AND NOT "
            "EXISTS (SELECT 1 FROM KLASYFIKACJA_KONTRAHENTA c WHERE c.ID_KLASYFIKACJI=k.ID_KLASYFIKACJI))"),
      0);

  const std::string text = readBytes(log());
  EXPECT_NE(
      text.find("Plik importu poprawny\r\nImport dokumentow magazynowych\r\nImport tabeli KONTRAHENT\r\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("Import tabeli KOD_KRESKOWY\r\n"), std::string::npos);
  // Prices of articles whose price kind did not travel are not written.
  EXPECT_NE(text.find("\r\n  Blad wstawiania danych do CENA_ARTYKULU, ID_ARTYKULU="), std::string::npos);
  EXPECT_NE(text.find("\r\n      blad:brak ceny w bazie docelowej\r\n"), std::string::npos);
  EXPECT_EQ(
      count(target(), "SELECT count(*) FROM CENA_ARTYKULU WHERE ID_CENY NOT IN (SELECT ID_CENY FROM CENA)"),
      0);
  // The summary says why they are missing; they are not failed rows.
  EXPECT_NE(output().find(" article prices skipped: their price kinds are not in the file\n"),
            std::string::npos)
      << output();
  EXPECT_EQ(output().find("failed; see the log"), std::string::npos) << output();
  EXPECT_NE(output().find("KOD_KRESKOWY"), std::string::npos) << output();
  EXPECT_NE(output().find("log: " + log()), std::string::npos) << output();
}

// The answers to the target-warehouse question, asked for every document
// of the file (none goes to a warehouse of the target's symbol): each
// document is imported ("kontynuuj"), each is left out with its positions
// and serial codes, which are skipped rows, not failed ones ("pomin"), or
// the import stops and leaves the target as it was ("przerwij").
TEST_F(DocumentImport, TheTargetWarehouseAnswersImportSkipOrStop) {
  const std::string marked =
      "FROM DOKUMENT_MAGAZYNOWY d WHERE d.ID_DOK_MAGAZYNOWEGO IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 "
      "AND "
      "ID_SESJI=1) AND d.RODZAJ_DOKUMENTU='MW' AND d.ID_MAGAZYNU=1";
  const long documents = count(source(), "SELECT count(*) " + marked);
  const long positions =
      count(source(),
            "SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_DOK_MAGAZYNOWEGO IN "
            "(SELECT d.ID_DOK_MAGAZYNOWEGO " +
                marked + ")");
  const long codes =
      count(source(),
            "SELECT count(*) FROM KOD_EGZEMPLARZA WHERE ID_POZYCJI_DOK_MAG IN (SELECT ID_POZ_DOK_MAG "
            "FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_DOK_MAGAZYNOWEGO IN (SELECT "
            "d.ID_DOK_MAGAZYNOWEGO " +
                marked + "))");
  ASSERT_GT(documents, 0);
  ASSERT_GT(codes, 0);
  const auto pristine = snapshot();
  struct Case {
    std::string answer;
    int exitCode;
    long documents;  // in the target afterwards; -1: the target as it was
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"kontynuuj", 0, documents, {}},
      {"pomin",
       0,
       0,
       {std::to_string(documents) + " documents skipped: the answer to the target-warehouse question\n",
        std::to_string(positions) + " document positions skipped: their documents were skipped\n",
        std::to_string(codes) + " serial codes skipped: their documents were skipped\n"}},
      {"przerwij", 4, -1, {"import stopped, nothing imported"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    const std::string db = dir_.file("target_" + k.answer + ".db");
    std::filesystem::copy_file(target(), db, std::filesystem::copy_options::overwrite_existing);
    const std::size_t printed = output().size();
    EXPECT_EQ(importInto(db, " --answer-default-price nie --answer-warehouse " + k.answer), k.exitCode)
        << output();
    const std::string said = output().substr(printed);
    for (const std::string& line : k.said) EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find("failed; see the log"), std::string::npos) << said;
    EXPECT_TRUE(mappingTables(db).empty());
    if (k.documents < 0) {
      std::filesystem::copy_file(db, target(), std::filesystem::copy_options::overwrite_existing);
      EXPECT_EQ(snapshot(), pristine);
      continue;
    }
    EXPECT_EQ(count(db, "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"), k.documents);
    EXPECT_EQ(count(db, "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY WHERE FLAGA_STANU<>1 OR ID_MM IS NOT NULL"),
              0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"), k.documents ? positions : 0);
    EXPECT_EQ(count(db, "SELECT count(*) FROM KOD_EGZEMPLARZA"), k.documents ? codes : 0);
    EXPECT_EQ(said.find("\ndocument ") != std::string::npos, k.documents > 0) << said;
  }
}

// Its stock moves only by what the imported receipts bring.
TEST_F(DocumentImport, AnExistingArticleKeepsItsCategoryUnitsDefaultPriceAndStock) {
  ASSERT_NE(readBytes(file()).find("<DT>SPO-00022</DT>"), std::string::npos);
  exec(target(),
       "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, ID_KATEGORII, NAZWA, INDEKS_KATALOGOWY, "
       "ID_ARTYKULU_PROD, "
       "ID_JEDNOSTKI, ID_JEDNOSTKI_ZAK, ID_JEDNOSTKI_SPRZ, ID_CENY_DOM, STAN, ZAMOWIONO, SEMAFOR) VALUES "
       "(900, 1, 777, 'stary', 'SPO-00022', 901, 778, 779, 780, 781, 5, 2, 1)");
  ASSERT_EQ(importDocuments(" --answer-default-price nie"), 0) << output();
  EXPECT_EQ(
      rows(target(),
           "SELECT ID_KATEGORII, ID_ARTYKULU_PROD, ID_JEDNOSTKI, ID_JEDNOSTKI_ZAK, ID_JEDNOSTKI_SPRZ, "
           "ID_CENY_DOM, printf('%.2f', STAN-ifnull((SELECT sum(p.ILOSC) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO "
           "p "
           "WHERE p.ID_ARTYKULU=ARTYKUL.ID_ARTYKULU AND p.RODZAJ_POZYCJI='P'),0)), ZAMOWIONO, SEMAFOR FROM "
           "ARTYKUL WHERE INDEKS_KATALOGOWY='SPO-00022'"),
      std::vector<std::string>{"777 | 901 | 778 | 779 | 780 | 781 | 5.00 | 2 | 0"});
}

TEST_F(DocumentImport, AContractorOfTheSameNameAndAnotherTaxNumberIsImportedUnderANewName) {
  // What the file's first contractor is called, from an import elsewhere.
  const std::string other = dir_.file("other.db");
  ASSERT_EQ(run("db init " + other), 0);
  ASSERT_EQ(importInto(other, " --answer-default-price nie"), 0) << output();
  const auto imported =
      rows(other, "SELECT NAZWA, NIP FROM KONTRAHENT WHERE NIP IS NOT NULL AND NIP<>'' LIMIT 1");
  if (imported.empty()) GTEST_SKIP() << "the file carries no contractor with a tax number";
  const std::string name = imported[0].substr(0, imported[0].find(" | "));
  exec(target(),
       "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, NIP, ID_PLATNIKA) VALUES (50, 1, '" + name +
           "', '000-000-00-00', 50)");
  ASSERT_EQ(importDocuments(" --answer-default-price nie"), 0) << output();
  EXPECT_EQ(rows(target(), "SELECT NAZWA, NIP FROM KONTRAHENT WHERE ID_KONTRAHENTA=50"),
            std::vector<std::string>{name + " | 000-000-00-00"});
  EXPECT_EQ(count(target(), "SELECT count(*) FROM KONTRAHENT WHERE NAZWA LIKE '" + name +
                                "_%0' AND NIP<>'000-000-00-00'"),
            1);
  EXPECT_NE(
      output().find("Wykryto w bazie kontrahenta o takiej samej nazwie jak importowany, ale o innym NIPie (" +
                    name + "). Nazwę importowanego zmieniono na '"),
      std::string::npos)
      << output();
}

TEST_F(DocumentImport, ARefusedFileAnUnansweredQuestionAndADryRunLeaveTheTargetAsItWas) {
  const auto before = snapshot();
  // The price question is before DEFINICJA_PRODUKTU, after rows were written.
  EXPECT_EQ(importDocuments(""), 6) << output();
  EXPECT_NE(output().find("Czy dla importowanych artykułów ustawić domyślną cenę sprzedaży"),
            std::string::npos)
      << output();
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(readBytes(log()).find("Import przerwany przez uzytkownika\r\n"), std::string::npos);

  EXPECT_EQ(importDocuments(" --answer-default-price tak --dry-run"), 0) << output();
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(readBytes(log()).find("Import probny: zmiany wycofane\r\n"), std::string::npos);

  // One row more declared for ARTYKUL than the file holds.
  std::string bytes = readBytes(file());
  const std::size_t count = bytes.find("<LR>", bytes.find("<HT><ARTYKUL>"));
  ASSERT_NE(count, std::string::npos);
  const std::size_t end = bytes.find("</LR>", count);
  const long declared = std::atol(bytes.c_str() + count + 4);
  ASSERT_GT(declared, 0);
  bytes.replace(count, end - count, "<LR>" + std::to_string(declared + 1));
  std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(importDocuments(" --answer-default-price tak"), 5) << output();
  EXPECT_NE(output().find("Plik importowany nieprawidlowy (szczegóły w pliku"), std::string::npos)
      << output();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(readBytes(log()).find("Plik importu poprawny"), std::string::npos);
}

TEST_F(DocumentImport, HostileValuesAreStoredAsTheyStandAndAHostileColumnNameChangesNothing) {
  rewriteFile("<DT>Cukier bia", "<DT>x'); DROP TABLE MAGAZYN;--");
  ASSERT_EQ(importDocuments(" --answer-default-price nie"), 0) << output();
  EXPECT_EQ(count(target(), "SELECT count(*) FROM ARTYKUL WHERE NAZWA LIKE 'x''); DROP TABLE MAGAZYN;--%'"),
            1);
  EXPECT_GE(count(target(), "SELECT count(*) FROM MAGAZYN"), 1);

  exec(target(), "DELETE FROM ARTYKUL");
  const auto before = snapshot();
  rewriteFile("POLE4, POLE5 </HA>", "POLE4, [POLE5]=1;DROP TABLE MAGAZYN;-- </HA>");
  // The file check refuses a column the target table does not have.
  EXPECT_EQ(importDocuments(" --answer-default-price nie"), 5) << output();
  EXPECT_GE(count(target(), "SELECT count(*) FROM MAGAZYN"), 1);
  EXPECT_EQ(snapshot(), before);
  const auto lines = import::testing::readLines(log());
  EXPECT_NE(
      std::find_if(lines.begin(), lines.end(),
                   [](const std::string& l) {
                     return l.find(
                                ". Kolumna [POLE5]=1;DROP TABLE MAGAZYN;-- nie istnieje w tabeli ARTYKUL "
                                "bazy danych") != std::string::npos;
                   }),
      lines.end());
}

TEST_F(DocumentImport, ThePositionsOfAFileThatDoesNotFitTheGivenDocumentAreRefused) {
  const auto before = snapshot();
  EXPECT_EQ(importDocuments(" --into-order 1"), 5) << output();
  EXPECT_EQ(importDocuments(" --into-document 1 --into-order 1"), 2) << output();
  EXPECT_EQ(snapshot(), before);
}

// A positions file lands in the given draft document of the target: its
// positions are added there, no document is made or approved, and nothing
// is left behind.
TEST_F(DocumentImport, ThePositionsOfOneDocumentLandInTheGivenDraftDocument) {
  // The target first receives the documents, so that it has the articles
  // and their stock.
  ASSERT_EQ(importDocuments(" --answer-default-price nie"), 0) << output();
  const long documents = count(target(), "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY");
  ASSERT_GT(documents, 0);
  const std::string first = rows(source(),
                                 "SELECT min(ID_DOK_MAGAZYNOWEGO) FROM DOKUMENT_MAGAZYNOWY WHERE "
                                 "RODZAJ_DOKUMENTU='MW' AND ID_MAGAZYNU=1")
                                .front();
  ASSERT_EQ(run("export-documents --db " + source() + " --file " + file() + " --kind positions --document " +
                first + temp()),
            0)
      << output();
  const long inFile = count(source(),
                            "SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE "
                            "ID_DOK_MAGAZYNOWEGO=" +
                                first);
  ASSERT_GT(inFile, 0);
  exec(target(),
       "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_TYPU, "
       "RODZAJ_DOKUMENTU, "
       "NUMER, PRZYCHOD, ROZCHOD, FLAGA_STANU) SELECT 900, 1, 1, ID_TYPU, 'MP', 'MP robocze', 1, 0, 0 FROM "
       "TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='MP'");

  ASSERT_EQ(importDocuments(" --into-document 900 --answer-default-price nie"), 0) << output();
  EXPECT_EQ(
      count(target(), "SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_DOK_MAGAZYNOWEGO=900"),
      inFile);
  // The same articles and quantities as in the source document.
  auto positions = [&](const std::string& db, const std::string& document) {
    return rows(db,
                "SELECT a.INDEKS_KATALOGOWY, round(p.ILOSC, 3) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN "
                "ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU WHERE p.ID_DOK_MAGAZYNOWEGO=" +
                    document + " ORDER BY 1, 2");
  };
  EXPECT_EQ(positions(target(), "900"), positions(source(), first));
  EXPECT_EQ(count(target(), "SELECT count(*) FROM DOKUMENT_MAGAZYNOWY"), documents + 1);
  EXPECT_EQ(count(target(), "SELECT FLAGA_STANU FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=900"), 0);
  EXPECT_TRUE(mappingTables().empty()) << mappingTables().front();
}

// The positions of a positions file offered to a given draft document of
// the target: an issue document (WZ) takes a position while the stock lasts, then
// refuses the second position of the same article (the first reserved the
// stock) and a service; a service document (SU) takes only the service.
// Each refusal has its two lines in the log and its line in the report the
// command prints.
TEST_F(DocumentImport, PositionsIntoAGivenDraftDocumentAreCheckedAgainstItsStockAndType) {
  // Source document 4 with its one position of KAW-00305, a second one of
  // the same article and one of a service.
  exec(source(),
       "UPDATE ARTYKUL SET RODZAJ='Usługa' WHERE ID_MAGAZYNU=1 AND INDEKS_KATALOGOWY='BIU-00210';"
       "CREATE TEMP TABLE p AS SELECT * FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO WHERE ID_POZ_DOK_MAG=20;"
       "UPDATE p SET ID_POZ_DOK_MAG=1001, GUID_POZ_DOSTAWY_MM=NULL;"
       "INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO SELECT * FROM p;"
       "UPDATE p SET ID_POZ_DOK_MAG=1002, ILOSC=1, ID_ARTYKULU=(SELECT ID_ARTYKULU FROM ARTYKUL WHERE "
       "ID_MAGAZYNU=1 AND INDEKS_KATALOGOWY='BIU-00210');"
       "INSERT INTO POZYCJA_DOKUMENTU_MAGAZYNOWEGO SELECT * FROM p;");
  ASSERT_EQ(
      rows(source(),
           "SELECT p.ID_POZ_DOK_MAG, a.INDEKS_KATALOGOWY, p.ILOSC FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p "
           "JOIN ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU WHERE p.ID_DOK_MAGAZYNOWEGO=4"),
      (std::vector<std::string>{"1001 | KAW-00305 | 17.68", "1002 | BIU-00210 | 1",
                                "20 | KAW-00305 | 17.68"}));
  ASSERT_EQ(run("export-documents --db " + source() + " --file " + file() + " --kind positions --document 4" +
                temp()),
            0)
      << output();
  const std::string goods = rows(source(),
                                 "SELECT substr(NAZWA, 1, 15) FROM ARTYKUL WHERE ID_MAGAZYNU=1 AND "
                                 "INDEKS_KATALOGOWY='KAW-00305'")
                                .front();
  const std::string service = rows(source(),
                                   "SELECT substr(NAZWA, 1, 15) FROM ARTYKUL WHERE ID_MAGAZYNU=1 AND "
                                   "INDEKS_KATALOGOWY='BIU-00210'")
                                  .front();
  // The target holds both articles: 20 of the goods, 5 of the service.
  exec(target(),
       "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, INDEKS_KATALOGOWY, RODZAJ, STAN, "
       "ILOSC_EDYTOWANA, ZAREZERWOWANO, SEMAFOR) VALUES (1, 1, 'Kakao', 'KAW-00305', 'Towar', 20, 0, 0, 0), "
       "(2, 1, 'Segregator', 'BIU-00210', 'Usługa', 5, 0, 0, 0)");

  const std::string stockLog =
      "   Z powodu braku wystarczajacej ilosci artykulu na magazynie nie zostala wstawiona:";
  const std::string serviceLog =
      " Pozycje z uslugami nie moga byc dodawane do dokumentow roznych od SU/ZU. Nie zostala wstawiona:";
  const std::string goodsLog =
      " Dokumenty typu SU/ZU moga zawierac wylacznie pozycje zawierajace uslugi. Nie została wstawiona:";
  struct Case {
    std::string signature;
    std::vector<std::string> added;  // index and quantity of each position the document took
    std::vector<std::string> log;    // the refusals' lines, in file order
    std::vector<std::string> report;
  };
  const Case cases[] = {
      {"WZ",
       {"KAW-00305 | 17.68"},
       {stockLog,
        "      pozycja dokumentu o id_pozycji 1001, artykul " + goods +
            ", indeks_katalogowy KAW-00305 brakująca ilość 15.36",
        serviceLog,
        "      pozycja dokumentu o id_pozycji 1002, usługa " + service + ", indeks_katalogowy BIU-00210"},
       {"Nie wstawiono pozycji dokumentu z artykułem " + goods +
            ", o indeksie KAW-00305 z powodu braku wystarczającej ilości w magazynie, brakująca ilość 15.36",
        "Nie wstawiono pozycji dokumentu z usługą " + service +
            ", o indeksie BIU-00210 ponieważ pozycje z usługami mogą być dodawane wyłącznie do dokumentów "
            "typu "
            "SU/ZU. "}},
      {"SU",
       {"BIU-00210 | 1"},
       {goodsLog,
        "      pozycja dokumentu o id_pozycji 20, artykul " + goods + ", indeks_katalogowy KAW-00305",
        goodsLog,
        "      pozycja dokumentu o id_pozycji 1001, artykul " + goods + ", indeks_katalogowy KAW-00305"},
       {"Nie wstawiono pozycji dokumentu z artykułem " + goods +
            ", o indeksie KAW-00305 ponieważ dokumenty typu SU/ZU mogą zawierać wyłącznie usługi. ",
        "Nie wstawiono pozycji dokumentu z artykułem " + goods +
            ", o indeksie KAW-00305 ponieważ dokumenty typu SU/ZU mogą zawierać wyłącznie usługi. "}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.signature);
    const std::string db = dir_.file("target_" + k.signature + ".db");
    std::filesystem::copy_file(target(), db, std::filesystem::copy_options::overwrite_existing);
    exec(db,
         "INSERT INTO DOKUMENT_MAGAZYNOWY (ID_DOK_MAGAZYNOWEGO, ID_FIRMY, ID_MAGAZYNU, ID_TYPU, "
         "RODZAJ_DOKUMENTU, NUMER, PRZYCHOD, ROZCHOD, FLAGA_STANU) SELECT 900, 1, 1, ID_TYPU, SYGNATURA, "
         "'robocze', PRZYCHOD, ROZCHOD, 0 FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='" +
             k.signature + "'");
    const std::size_t printed = output().size();
    ASSERT_EQ(importInto(db, " --into-document 900 --answer-default-price nie"), 0) << output();
    EXPECT_EQ(
        rows(db,
             "SELECT a.INDEKS_KATALOGOWY, p.ILOSC FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO p JOIN ARTYKUL a ON "
             "a.ID_ARTYKULU=p.ID_ARTYKULU WHERE p.ID_DOK_MAGAZYNOWEGO=900"),
        k.added);
    EXPECT_EQ(count(db, "SELECT count(*) FROM POZYCJA_DOKUMENTU_MAGAZYNOWEGO"),
              static_cast<long>(k.added.size()));
    std::vector<std::string> refusals;
    for (const std::string& line : import::testing::readLines(log())) {
      if (line.rfind("   Z powodu", 0) == 0 || line.rfind(" Pozycje z", 0) == 0 ||
          line.rfind(" Dokumenty typu", 0) == 0 || line.rfind("      pozycja dokumentu", 0) == 0) {
        refusals.push_back(line);
      }
    }
    EXPECT_EQ(refusals, k.log);
    std::string report = "report:\n";
    for (const std::string& line : k.report) report += line + "\n";
    EXPECT_NE(output().find(report, printed), std::string::npos) << output().substr(printed);
    EXPECT_TRUE(mappingTables(db).empty());
  }
}

// The marked orders of the source's first warehouse go to the target as
// approved orders: numbered by the target (ZO/n/yyyy, ZD/n/yyyy), dated
// today with their interval kept, their contractors and payers found by
// name, their positions with their mark-ups and discounts, the articles'
// ordered counters, and the category prices for the new articles of a
// category the target already prices.
TEST_F(DocumentImport, OrdersArriveApprovedWithTheirPayersPositionsAndCounters) {
  ASSERT_EQ(run("export-documents --db " + source() + " --file " + file() + " --kind orders" + temp()), 0)
      << output();
  const std::string exported =
      " z.ID_ZAMOWIENIA IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=202 AND ID_SESJI=1) AND z.ID_MAGAZYNU=1";
  // A category of the file that the target has, with one category price.
  const std::string category =
      rows(source(),
           "SELECT k.NAZWA FROM ZAMOWIENIE z JOIN POZYCJA_ZAMOWIENIA p ON "
           "p.ID_ZAMOWIENIA=z.ID_ZAMOWIENIA JOIN ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU "
           "JOIN KATEGORIA_ARTYKULU k ON k.ID_KATEGORII=a.ID_KATEGORII WHERE" +
               exported)
          .front();
  exec(target(),
       "INSERT INTO CENA (ID_CENY, ID_FIRMY, NAZWA) VALUES (50, 1, 'Cena tylko tutaj');"
       "INSERT INTO KATEGORIA_ARTYKULU (ID_KATEGORII, ID_MAGAZYNU, NAZWA) VALUES (60, 1, '" +
           category +
           "');"
           "INSERT INTO CENA_KATEGORII (ID_KATEGORII, ID_CENY, DOMYSLNY_NARZUT) VALUES (60, 50, 10)");

  ASSERT_EQ(importDocuments(" --set-today --answer-default-price nie"), 0) << output();
  EXPECT_TRUE(mappingTables().empty()) << mappingTables().front();

  const std::string orders =
      "SELECT k.NAZWA, ifnull(p.NAZWA, '-'), CASE z.RODZAJ WHEN 1 THEN 'ZO' ELSE 'ZD' END, "
      "z.DATA_REALIZACJI-z.DATA FROM ZAMOWIENIE z JOIN KONTRAHENT k ON k.ID_KONTRAHENTA=z.ID_KONTRAHENTA "
      "LEFT "
      "JOIN KONTRAHENT p ON p.ID_KONTRAHENTA=z.ID_PLATNIKA";
  expectSame("orders", orders + " WHERE" + exported, orders);
  // Approved, numbered by the target, dated today.
  const long today =
      count(target(), "SELECT CAST(julianday('now', 'localtime') - julianday('1800-12-28') AS INTEGER)");
  EXPECT_EQ(count(target(),
                  "SELECT count(*) FROM ZAMOWIENIE WHERE FLAGA_STANU<>1 OR DATA<>" + std::to_string(today)),
            0);
  const std::string year = rows(target(), "SELECT strftime('%Y', 'now', 'localtime')").front();
  for (const char* kind : {"ZO", "ZD"}) {
    const long n =
        count(target(), std::string("SELECT count(*) FROM ZAMOWIENIE WHERE NUMER LIKE '") + kind + "/%'");
    std::vector<std::string> expected;
    for (long i = 1; i <= n; ++i)
      expected.push_back(std::string(kind) + "/" + std::to_string(i) + "/" + year);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows(target(), std::string("SELECT NUMER FROM ZAMOWIENIE WHERE NUMER LIKE '") + kind + "/%'"),
              expected);
  }
  EXPECT_EQ(count(target(), "SELECT count(*) FROM ZAMOWIENIE WHERE NUMER NOT LIKE 'Z_/%'"), 0);

  const std::string positions =
      "SELECT k.NAZWA, a.INDEKS_KATALOGOWY, p.ZAMOWIONO, p.NARZUT FROM ZAMOWIENIE z JOIN KONTRAHENT k ON "
      "k.ID_KONTRAHENTA=z.ID_KONTRAHENTA JOIN POZYCJA_ZAMOWIENIA p ON p.ID_ZAMOWIENIA=z.ID_ZAMOWIENIA JOIN "
      "ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU";
  expectSame("positions", positions + " WHERE" + exported, positions);
  EXPECT_GT(count(source(),
                  "SELECT count(*) FROM ZAMOWIENIE z JOIN POZYCJA_ZAMOWIENIA p ON "
                  "p.ID_ZAMOWIENIA=z.ID_ZAMOWIENIA WHERE p.NARZUT<0 AND" +
                      exported),
            0);
  EXPECT_GT(count(source(),
                  "SELECT count(*) FROM ZAMOWIENIE z JOIN POZYCJA_ZAMOWIENIA p ON "
                  "p.ID_ZAMOWIENIA=z.ID_ZAMOWIENIA WHERE p.NARZUT>0 AND" +
                      exported),
            0);

  // Every article's ordered counters are what the orders hold.
  auto ordered = [](const char* kind) {
    return std::string(
               "ifnull((SELECT sum(p.ZAMOWIONO) FROM POZYCJA_ZAMOWIENIA p JOIN ZAMOWIENIE z ON "
               "z.ID_ZAMOWIENIA=p.ID_ZAMOWIENIA WHERE p.ID_ARTYKULU=a.ID_ARTYKULU AND z.RODZAJ") +
           kind + "),0)";
  };
  EXPECT_EQ(count(target(), "SELECT count(*) FROM ARTYKUL a WHERE abs(a.DO_ODBIORCOW-" + ordered("=1") +
                                ")>0.00005 OR abs(a.OD_DOSTAWCOW-" + ordered("<>1") + ")>0.00005"),
            0);
  EXPECT_GT(count(target(), "SELECT count(*) FROM ARTYKUL WHERE DO_ODBIORCOW>0"), 0);
  EXPECT_GT(count(target(), "SELECT count(*) FROM ARTYKUL WHERE OD_DOSTAWCOW>0"), 0);
  // The new articles of the priced category have its price.
  EXPECT_GT(count(target(), "SELECT count(*) FROM ARTYKUL WHERE ID_KATEGORII=60"), 0);
  EXPECT_EQ(count(target(),
                  "SELECT count(*) FROM ARTYKUL a WHERE a.ID_KATEGORII=60 AND NOT EXISTS (SELECT 1 FROM "
                  "CENA_ARTYKULU c WHERE c.ID_ARTYKULU=a.ID_ARTYKULU AND c.ID_CENY=50)"),
            0);
}

// The positions of one order that the user marked (usage 212) land in the
// given draft order of the target, and only those.
TEST_F(DocumentImport, TheMarkedPositionsOfOneOrderLandInTheGivenDraftOrder) {
  const auto marked =
      rows(source(),
           "SELECT p.ID_ZAMOWIENIA, count(*) FROM ZAZNACZONE z JOIN POZYCJA_ZAMOWIENIA p ON "
           "p.ID_POZYCJI_ZAMOWIENIA=z.ID WHERE z.UZYCIE=212 AND z.ID_SESJI=1 GROUP BY 1 LIMIT 1");
  ASSERT_EQ(marked.size(), 1u);
  const std::string order = marked[0].substr(0, marked[0].find(" | "));
  const long markedCount = std::stol(marked[0].substr(marked[0].find(" | ") + 3));
  ASSERT_LT(markedCount,
            count(source(), "SELECT count(*) FROM POZYCJA_ZAMOWIENIA WHERE ID_ZAMOWIENIA=" + order));
  ASSERT_EQ(run("export-documents --db " + source() + " --file " + file() +
                " --kind order-positions --document " + order + temp()),
            0)
      << output();
  exec(target(),
       "INSERT INTO ZAMOWIENIE (ID_ZAMOWIENIA, ID_FIRMY, ID_MAGAZYNU, ID_TYPU, NUMER, RODZAJ, FLAGA_STANU) "
       "SELECT "
       "500, 1, 1, ID_TYPU, 'ZO robocze', 1, 0 FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND "
       "SYGNATURA='ZO'");

  ASSERT_EQ(importDocuments(" --into-order 500 --answer-default-price nie"), 0) << output();
  auto positions = [&](const std::string& db, const std::string& where) {
    return rows(
        db,
        "SELECT a.INDEKS_KATALOGOWY, round(p.ZAMOWIONO, 3), round(p.NARZUT, 2) FROM POZYCJA_ZAMOWIENIA p "
        "JOIN ARTYKUL a ON a.ID_ARTYKULU=p.ID_ARTYKULU WHERE " +
            where + " ORDER BY 1, 2, 3");
  };
  EXPECT_EQ(
      positions(target(), "p.ID_ZAMOWIENIA=500"),
      positions(source(), "p.ID_ZAMOWIENIA=" + order +
                              " AND p.ID_POZYCJI_ZAMOWIENIA IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=212 "
                              "AND ID_SESJI=1)"));
  EXPECT_EQ(count(target(), "SELECT count(*) FROM ZAMOWIENIE"), 1);
  EXPECT_TRUE(mappingTables().empty()) << mappingTables().front();
}

}  // namespace
}  // namespace travex::documents::testing
