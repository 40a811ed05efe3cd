// The company and warehouse rules of the articles module, through the real
// driver on a real host database (company 1 "PH Żuraw Sp. z o.o." with
// warehouse 1 "MG"): which companies and warehouses the file's rows land
// on, which questions are asked, what the update options overwrite, and
// that a declined question or a target without a company leaves the
// database as it was.
#include <gtest/gtest.h>

#include "driver_fixture.hpp"
#include "module/exchange/exchange_modules.hpp"

namespace travex::import {
namespace {

using namespace testing;

constexpr const char* kCurrentCompany = "PH Żuraw Sp. z o.o.";
constexpr const char* kCurrentNip = "525-000-12-33";
constexpr const char* kFileNip = "999-888-77-66";

constexpr const char* kCompanyQuestion =
    "Jesteś zalogowany do innej firmy niż firma importowana (firma o tej nazwie jest w bazie). Czy "
    "kontynuować import do bieżącej firmy?";
constexpr const char* kCompanyKeptLine =
    " Zaznaczono opcje opcje uaktualniania danych firmy biezacej, ale istnieje w bazie firma o nazwie firmy "
    "importowanej. Dane firmy biezacej pozostaja niezmienione.";
constexpr const char* kWarehouseKeptLine =
    " Zaznaczono opcje opcje uaktualniania danych magazynu biezacego, ale istnieje w firmie biezacej magazyn "
    "o nazwie magazynu importowanego. Dane magazynu biezacego pozostaja niezmienione.";
constexpr const char* kManyWarehousesQuestion =
    "W pliku znajduje się więcej niż jeden magazyn. Magazyny, których nie ma w bazie zostaną dodane. Czy "
    "kontynuować import?";

struct FileWarehouse {
  std::string id;
  std::string symbol;
  std::string name;
};

// The file's company 7 with its warehouses, and one article per warehouse
// whose catalogue index names the warehouse's symbol ("IDX-<symbol>").
std::string fileOf(const std::string& companyName, const std::vector<FileWarehouse>& warehouses) {
  Sections s;
  s["FIRMA"] = {{"ID_FIRMY", "NAZWA", "NIP"}, "011", {row({"7", companyName.c_str(), kFileNip})}};
  Section w{{"ID_MAGAZYNU", "ID_FIRMY", "NAZWA", "SYMBOL"}, "0011", {}};
  Section a{{"ID_ARTYKULU", "ID_MAGAZYNU", "NAZWA", "INDEKS_KATALOGOWY"}, "0011", {}};
  int article = 100;
  for (const FileWarehouse& fw : warehouses) {
    w.rows.push_back({fw.id, "7", fw.name, fw.symbol});
    a.rows.push_back({std::to_string(article++), fw.id, "Artykuł " + fw.symbol, "IDX-" + fw.symbol});
  }
  s["MAGAZYN"] = w;
  s["ARTYKUL"] = a;
  return articlesFile(s);
}

class ArticlesCompanyRules : public DriverTest {
 protected:
  // What an import may change, to show that a stop changed nothing.
  std::string snapshot() {
    std::string out;
    for (const auto& r : rows("SELECT ID_FIRMY, NAZWA, NIP FROM FIRMA ORDER BY 1")) {
      out += r[0] + "|" + r[1] + "|" + r[2] + ";";
    }
    for (const auto& r : rows("SELECT ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL FROM MAGAZYN ORDER BY 1")) {
      out += r[0] + "|" + r[1] + "|" + r[2] + "|" + r[3] + ";";
    }
    return out + "articles=" + value("SELECT COUNT(*) FROM ARTYKUL");
  }
  std::vector<std::string> questions() const {
    std::vector<std::string> out;
    for (const AskedBox& b : host_->asked()) out.push_back(b.text);
    return out;
  }
  // The symbol of the warehouse the article of that index landed in; empty
  // when it is not in the target.
  std::string warehouseOf(const std::string& index) {
    return value(
        "SELECT M.SYMBOL FROM ARTYKUL A INNER JOIN MAGAZYN M ON M.ID_MAGAZYNU=A.ID_MAGAZYNU WHERE "
        "A.INDEKS_KATALOGOWY='" +
        index + "'");
  }
};

// --- company -----------------------------------------------------------------

struct CompanyCase {
  const char* what;
  std::vector<std::string> otherCompanies;  // companies 2, 3, ... of the target
  bool noCompany;                           // the target holds no company at all
  std::string fileCompany;
  bool updateCompany;
  int answer;  // to the company question; 0: the question must not come
  ImportOutcome outcome;
  std::uint8_t stopCode;
  std::string nameAfter;  // company 1 after the import
  std::string nipAfter;
  bool keptLine;  // the log says the current company's data stays
};

class CompanyRule : public ArticlesCompanyRules, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(CompanyRule, MapsTheFilesCompanyOntoTheCurrentOneOrStops) {
  const CompanyCase& t = GetParam();
  if (t.noCompany) {
    exec("DELETE FROM ADRESY_FIRMY");
    exec("DELETE FROM FIRMA");
  }
  int id = 2;
  for (const std::string& name : t.otherCompanies) {
    exec("INSERT INTO FIRMA (ID_FIRMY, NAZWA, NIP) VALUES (" + std::to_string(id++) + ", '" + name +
         "', '111-111-11-11')");
  }
  if (t.answer) host_->answer(t.answer);
  const std::string before = snapshot();

  ImportOptions options;
  options.updateCompany = t.updateCompany;
  ImportResult r = importBytes(fileOf(t.fileCompany, {{"3", "SK", "Skład"}}), options);

  EXPECT_EQ(r.outcome, t.outcome) << r.message;
  EXPECT_EQ(r.stopCode, t.stopCode);
  EXPECT_EQ(questions(), t.answer ? std::vector<std::string>{kCompanyQuestion} : std::vector<std::string>{});
  if (!host_->asked().empty()) {
    EXPECT_EQ(host_->asked()[0].caption, "KRONVA: Pytanie");
    EXPECT_EQ(host_->asked()[0].buttons, "&Tak|&Nie");
  }
  EXPECT_EQ(logHas(kCompanyKeptLine), t.keptLine);
  if (t.outcome != ImportOutcome::Finished) {
    EXPECT_EQ(snapshot(), before);
    return;
  }
  EXPECT_EQ(rows("SELECT NAZWA, NIP FROM FIRMA WHERE ID_FIRMY=1"),
            (std::vector<std::vector<std::string>>{{t.nameAfter, t.nipAfter}}));
  // Other companies are never touched and no company is created.
  EXPECT_EQ(count("SELECT COUNT(*) FROM FIRMA"), static_cast<long>(1 + t.otherCompanies.size()));
  EXPECT_EQ(count("SELECT COUNT(*) FROM FIRMA WHERE ID_FIRMY>1 AND NIP<>'111-111-11-11'"), 0);
  // The file lands in the logged-in company's warehouse.
  EXPECT_EQ(warehouseOf("IDX-SK"), "MG");
}

const CompanyCase kCompanyCases[] = {
    {"OnlyCompanyOtherNameKeptWithoutTheOption",
     {},
     false,
     "Hurtownia Nowa",
     false,
     0,
     ImportOutcome::Finished,
     0,
     kCurrentCompany,
     kCurrentNip,
     false},
    {"OnlyCompanyOtherNameOverwrittenWithTheOption",
     {},
     false,
     "Hurtownia Nowa",
     true,
     0,
     ImportOutcome::Finished,
     0,
     "Hurtownia Nowa",
     kFileNip,
     false},
    // With two companies the name of the current one needs no question.
    {"CurrentCompanysNameAmongSeveral",
     {"Inna Firma"},
     false,
     kCurrentCompany,
     true,
     0,
     ImportOutcome::Finished,
     0,
     kCurrentCompany,
     kFileNip,
     false},
    {"UnknownNameAmongSeveral",
     {"Inna Firma"},
     false,
     "Hurtownia Nowa",
     true,
     0,
     ImportOutcome::Finished,
     0,
     "Hurtownia Nowa",
     kFileNip,
     false},
    {"AnotherCompanysNameAnsweredYes",
     {"Inna Firma"},
     false,
     "Inna Firma",
     false,
     1,
     ImportOutcome::Finished,
     0,
     kCurrentCompany,
     kCurrentNip,
     false},
    // "Tak" never updates the current company, the option only earns a log line.
    {"AnotherCompanysNameAnsweredYesWithTheOption",
     {"Inna Firma"},
     false,
     "Inna Firma",
     true,
     1,
     ImportOutcome::Finished,
     0,
     kCurrentCompany,
     kCurrentNip,
     true},
    {"AnotherCompanysNameAnsweredNo",
     {"Inna Firma"},
     false,
     "Inna Firma",
     true,
     2,
     ImportOutcome::Stopped,
     exchange::kCompanyDeclined,
     "",
     "",
     false},
    {"NoCompanyInTheTarget",
     {},
     true,
     "Hurtownia Nowa",
     true,
     0,
     ImportOutcome::Stopped,
     exchange::kNoTargetCompany,
     "",
     "",
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CompanyRule, ::testing::ValuesIn(kCompanyCases),
                         [](const auto& info) { return std::string(info.param.what); });

// --- warehouse ---------------------------------------------------------------

struct WarehouseCase {
  const char* what;
  std::vector<FileWarehouse> file;
  bool otherWarehouse;  // the target's company also holds warehouse 2 "HU"
  bool updateWarehouse;
  int answer;  // to the one question; 0: no question may come
  std::string question;
  ImportOutcome outcome;
  std::uint8_t stopCode;
  std::vector<std::vector<std::string>> warehousesAfter;  // SYMBOL, NAZWA, ID_FIRMY of every warehouse
  std::vector<std::string> landedIn;                      // per file warehouse: the target's symbol
  bool keptLine;
};

const std::string kSingleQuestion =
    "Jestes zalogowany do magazynu MG, a importujesz magazyn HU. W firmie istnieje magazyn HU. Czy "
    "kontynuować "
    "import do bieżącego magazynu?";
const std::vector<FileWarehouse> kThree = {
    {"3", "MG", "Główny z pliku"}, {"4", "HU", "Hurt z pliku"}, {"5", "DE", "Detal z pliku"}};

class WarehouseRule : public ArticlesCompanyRules, public ::testing::WithParamInterface<WarehouseCase> {};

TEST_P(WarehouseRule, LandsTheFilesWarehousesAsTheQuestionsAndOptionsSay) {
  const WarehouseCase& t = GetParam();
  if (t.otherWarehouse) {
    exec("INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (2, 1, 'Hurtownia', 'HU')");
  }
  if (t.answer) host_->answer(t.answer);
  const std::string before = snapshot();

  ImportOptions options;
  options.updateWarehouse = t.updateWarehouse;
  ImportResult r = importBytes(fileOf(kCurrentCompany, t.file), options);

  EXPECT_EQ(r.outcome, t.outcome) << r.message;
  EXPECT_EQ(r.stopCode, t.stopCode);
  EXPECT_EQ(questions(),
            t.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{t.question});
  EXPECT_EQ(logHas(kWarehouseKeptLine), t.keptLine);
  if (t.outcome != ImportOutcome::Finished) {
    EXPECT_EQ(snapshot(), before);
    return;
  }
  EXPECT_EQ(rows("SELECT SYMBOL, NAZWA, ID_FIRMY FROM MAGAZYN ORDER BY SYMBOL"), t.warehousesAfter);
  ASSERT_EQ(t.landedIn.size(), t.file.size());
  for (std::size_t i = 0; i < t.file.size(); ++i) {
    EXPECT_EQ(warehouseOf("IDX-" + t.file[i].symbol), t.landedIn[i]) << t.file[i].symbol;
  }
}

const WarehouseCase kWarehouseCases[] = {
    // One warehouse lands in the logged-in one whatever its symbol; none is created.
    {"SingleUnknownSymbolKeepsTheCurrentWarehouse",
     {{"3", "SK", "Skład"}},
     false,
     false,
     0,
     "",
     ImportOutcome::Finished,
     0,
     {{"MG", "Magazyn główny", "1"}},
     {"MG"},
     false},
    {"SingleUnknownSymbolOverwritesTheCurrentWarehouseWithTheOption",
     {{"3", "SK", "Skład"}},
     false,
     true,
     0,
     "",
     ImportOutcome::Finished,
     0,
     {{"SK", "Skład", "1"}},
     {"SK"},
     false},
    {"SingleCurrentSymbolOverwrittenWithTheOption",
     {{"3", "MG", "Magazyn z pliku"}},
     true,
     true,
     0,
     "",
     ImportOutcome::Finished,
     0,
     {{"HU", "Hurtownia", "1"}, {"MG", "Magazyn z pliku", "1"}},
     {"MG"},
     false},
    // The symbol of another warehouse: asked; "Tak" imports into the current
    // warehouse and changes no warehouse's data.
    {"SingleOtherWarehousesSymbolAnsweredYes",
     {{"3", "HU", "Hurt z pliku"}},
     true,
     true,
     1,
     kSingleQuestion,
     ImportOutcome::Finished,
     0,
     {{"HU", "Hurtownia", "1"}, {"MG", "Magazyn główny", "1"}},
     {"MG"},
     true},
    {"SingleOtherWarehousesSymbolAnsweredNo",
     {{"3", "HU", "Hurt z pliku"}},
     true,
     false,
     2,
     kSingleQuestion,
     ImportOutcome::Stopped,
     exchange::kStoppedByUser,
     {},
     {},
     false},
    // Several warehouses: asked once, the missing ones are added, the known
    // ones keep their data without the option.
    {"SeveralAnsweredYes",
     kThree,
     true,
     false,
     1,
     kManyWarehousesQuestion,
     ImportOutcome::Finished,
     0,
     {{"DE", "Detal z pliku", "1"}, {"HU", "Hurtownia", "1"}, {"MG", "Magazyn główny", "1"}},
     {"MG", "HU", "DE"},
     false},
    {"SeveralAnsweredYesWithTheOption",
     kThree,
     true,
     true,
     1,
     kManyWarehousesQuestion,
     ImportOutcome::Finished,
     0,
     {{"DE", "Detal z pliku", "1"}, {"HU", "Hurt z pliku", "1"}, {"MG", "Główny z pliku", "1"}},
     {"MG", "HU", "DE"},
     false},
    {"SeveralAnsweredNo",
     kThree,
     false,
     true,
     2,
     kManyWarehousesQuestion,
     ImportOutcome::Stopped,
     exchange::kStoppedByUser,
     {},
     {},
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WarehouseRule, ::testing::ValuesIn(kWarehouseCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace travex::import
