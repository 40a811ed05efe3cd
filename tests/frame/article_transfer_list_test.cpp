// The article transfer list and the article field transfer names, on a
// real host database.
#include "module/fieldchooser/article_fields.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/db/field_functions.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/session.hpp"

namespace travex {
namespace {
namespace fs = std::filesystem;

// Each test gets its own folder and database, named after the process id and the test, so tests
// can't see each other's rows. The host is attached through a global hook, which is why TearDown
// has to undo it.
class ArticleTransferListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_atl_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto opened = host::SqliteGateway::open((dir_ / "host.db").string());
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    gateway_ = std::move(*opened);
    host::db::registerHostObjects(*gateway_);
    host::db::registerFieldFunctions(*gateway_);
    Status created = host::db::createHostDatabase(*gateway_);
    ASSERT_TRUE(created.isOk()) << created.message();
    services_ = std::make_unique<host::HostServices>(*gateway_, toolkit_);
    attachHost(services_.get());
    // Company 1 is the current one; the transfer list is loaded for this id.
    session().GLO_ID_FIRMY = 1;
    // The rows differ in what the tests look at: lower case, trailing blanks, import = 0, another
    // company, and an apostrophe doubled for SQL.
    const char* rows[] = {
        "(1, 'nazwa', 1, 'Nazwa towaru')",
        "(1, 'CENA_ZAKUPU  ', 1, 'Cena zakupu')",
        "(1, 'uwagi', 0, 'Uwagi')",
        "(2, 'INDEKS_KATALOGOWY', 1, 'Indeks')",
        "(1, 'O''Brien', 1, 'Pole z apostrofem')",
    };
    for (const char* r : rows) {
      Status st = gateway_->execute(
          std::string("INSERT INTO ARTYKUL_POLA_IE (id_firmy, nazwa, import, NAZWA_TRANSFER) VALUES ") + r);
      ASSERT_TRUE(st.isOk()) << st.message();
    }
  }
  void TearDown() override {
    // Detaches first, so the global hook never points to freed services; then the objects go in
    // reverse order of creation, and the folder last, once the database is closed.
    attachHost(nullptr);
    services_.reset();
    gateway_.reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  // The services are built on the gateway and the toolkit, so they are declared after both.
  // Members are destroyed in reverse order, which keeps this right even without TearDown.
  std::unique_ptr<host::SqliteGateway> gateway_;
  host::ScriptedToolkit toolkit_;
  std::unique_ptr<host::HostServices> services_;
};

TEST_F(ArticleTransferListTest, LoadsTheCompanysImportedFieldsUpperCased) {
  fieldchooser::ArticleTransferList& list = fieldchooser::articleTransferList();
  // A leftover name that must be gone after loading, which shows that a load replaces the list
  // instead of adding to it.
  list.add("STARE_POLE");
  // An open VAX result of the caller is left alone.
  ASSERT_EQ(hostRuntime().execSql("SELECT 1 UNION ALL SELECT 2"), 0);
  ASSERT_EQ(hostRuntime().nextRow(), 0);

  Status st = fieldchooser::loadArticleTransferList();
  ASSERT_TRUE(st.isOk()) << st.message();
  // The names come back trimmed, in upper case and sorted; the rows were inserted with "nazwa"
  // first.
  EXPECT_EQ(list.names(), (std::vector<std::string>{"CENA_ZAKUPU", "NAZWA", "O'BRIEN"}));
  EXPECT_TRUE(list.contains("nazwa"));
  EXPECT_TRUE(list.contains("Cena_Zakupu "));
  EXPECT_FALSE(list.contains("UWAGI"));              // import = 0
  EXPECT_FALSE(list.contains("INDEKS_KATALOGOWY"));  // another company
  // The caller stood on the first of its two rows, so the next one must still be 2 after the load.
  EXPECT_EQ(hostRuntime().nextRow(), 0);
  EXPECT_EQ(hostRuntime().vax().field(0), "2");

  // The list follows the company set at the time of loading, so a change of company needs a new
  // load.
  session().GLO_ID_FIRMY = 2;
  ASSERT_TRUE(fieldchooser::loadArticleTransferList().isOk());
  EXPECT_EQ(list.names(), std::vector<std::string>{"INDEKS_KATALOGOWY"});
}

// "nazwa  " and "NAZWA" become the same entry, which leaves two names in all. The 60 letters are
// cut, and the entry is found under its first 50 in upper case.
TEST_F(ArticleTransferListTest, NamesAreUniqueAndCut) {
  fieldchooser::ArticleTransferList list;
  list.add("nazwa  ");
  list.add("NAZWA");
  list.add(std::string(60, 'x'));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(list.contains(std::string(50, 'X')));
}

// The lookup ignores case and trailing blanks, and unlike the list it also finds fields with
// import = 0, such as "uwagi". An unknown name gives an empty string, not an error.
TEST_F(ArticleTransferListTest, TransferNameOfAField) {
  EXPECT_EQ(fieldchooser::articleFieldTransferName("NAZWA   "), "Nazwa towaru");
  EXPECT_EQ(fieldchooser::articleFieldTransferName("uwagi"), "Uwagi");
  EXPECT_EQ(fieldchooser::articleFieldTransferName("O'Brien"), "Pole z apostrofem");
  EXPECT_EQ(fieldchooser::articleFieldTransferName("BRAK"), "");
  // The quote belongs to the name being looked up, so it matches no row, and the check below finds
  // no SQL error.
  EXPECT_EQ(fieldchooser::articleFieldTransferName("x',2) --"), "");
  EXPECT_EQ(hostRuntime().errorCode(), 0) << hostRuntime().errorText();
}

}  // namespace
}  // namespace travex
