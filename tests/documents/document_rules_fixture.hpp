// The document rules' world: a host database file made by kronva db init
// (company 1 with its document types, warehouse 1 "MG"), copied for every
// test, with the import's mapping tables, a second warehouse, a contractor
// and three articles on top; the stand-in host services with dialogs that
// are recorded and answered from a queue; a session in company 1,
// warehouse 1. A rule runs on one row set into a RowStore, as the section
// reader leaves it, through documentRuleFor.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/sql/engine/sqlite_gateway.hpp"
#include "module/documents/document_rules.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/frame/session.hpp"
#include "module/import/import_log.hpp"
#include "module/import/mapping_tables.hpp"
#include "module/import/row_store.hpp"
#include "module/import/statement_builders.hpp"
#include "tests/host/db/db_fixture.hpp"
#include "tests/import/support/import_test_host.hpp"

namespace travex::documents::testing {

// The host services with their dialogs recorded: message boxes answered from
// a queue (a box without an answer fails the test), warnings and fatal-error
// prompts kept.
class RecordingHost : public host::HostServices {
 public:
  RecordingHost(SqlGateway& gateway, Toolkit& toolkit) : HostServices(gateway, toolkit) {}

  void warning(std::string_view text) override { warnings.emplace_back(text); }
  bool fatalError(std::string_view text) override {
    fatalErrors.emplace_back(text);
    return true;
  }
  int messageBox(std::string_view caption, std::string_view text, std::string_view buttons,
                 int defaultButton) override {
    asked.push_back({std::string(caption), std::string(text), std::string(buttons), defaultButton});
    if (answers.empty()) {
      ADD_FAILURE() << "unanswered message box " << caption << ": " << text;
      return 0;
    }
    const int a = answers.front();
    answers.pop_front();
    return a;
  }

  std::deque<int> answers;
  std::vector<import::testing::AskedBox> asked;
  std::vector<std::string> warnings;
  std::vector<std::string> fatalErrors;
};

// One row of a section: column names, column-type flags, values ("brak" for
// an absent one).
struct Row {
  std::vector<std::string> names;
  std::string flags;
  std::vector<std::string> values;
};

class DocumentRulesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    templateDir_ = new host::db::testing::TempDir;
    const std::string program = std::string(TRAVEX_BINARY_DIR) + "/app/kronva";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the kronva target first: " << program;
    const auto init = host::db::testing::runCommand(program + " db init '" + templatePath() + "'");
    ASSERT_EQ(init.exitCode, 0) << init.output;
  }
  static void TearDownTestSuite() {
    delete templateDir_;
    templateDir_ = nullptr;
  }
  static std::string templatePath() { return templateDir_->file("init.db"); }

  void SetUp() override {
    const std::string path = dir_.file("host.db");
    std::filesystem::copy_file(targetTemplate(), path);
    auto opened = host::db::openHostDatabase(path);
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    gateway_ = std::move(*opened);
    host::db::registerHostObjects(*gateway_);
    host_ = std::make_unique<RecordingHost>(*gateway_, toolkit_);
    attachHost(host_.get());
    Session& s = session();
    s = Session{};
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_CUTEMP = dir_.path();
    exchange::stopCode() = exchange::kRunning;
    state_ = DocumentExchangeState{};
    state_.documentMode = 1;
    for (const import::MappingTable& t : import::documentMappingTables()) {
      Status made = import::createMappingTable(t);
      ASSERT_TRUE(made.isOk()) << t.name << ": " << made.message();
    }
    if (withWorld()) {
      for (const char* sql : kWorld) exec(sql);
    }
    ASSERT_TRUE(log_.open(dir_.file(std::string(import::kImportLogName))).isOk());
    builder_.setLog(&log_);
  }

  void TearDown() override {
    exchange::stopCode() = exchange::kRunning;
    attachHost(nullptr);
    host_.reset();
    gateway_.reset();
  }

  // The database the test starts from, and whether the rows of kWorld go
  // on top of it.
  virtual std::string targetTemplate() const { return templatePath(); }
  virtual bool withWorld() const { return true; }

  // Runs the rule of the table on one row; the section's key columns as
  // the driver gives them from sp_pkeys.
  void run(std::string_view table, const Row& r) {
    ASSERT_EQ(r.flags.size(), r.names.size());
    ASSERT_EQ(r.values.size(), r.names.size());
    row_.setColumns(r.names);
    row_.setValues(r.values);
    ASSERT_NO_FATAL_FAILURE(runStored(table, r.flags));
  }
  // The same on the row the store holds.
  void runStored(std::string_view table, const std::string& flags) {
    auto keys = import::readKeyColumns(table, true);
    ASSERT_TRUE(keys.isOk()) << keys.status().message();
    builder_.beginSection(*keys);
    import::RuleContext ctx(log_, row_, builder_);
    ctx.table = table;
    ctx.flags = flags;
    ctx.stats = &stats_;
    DocumentRule rule = documentRuleFor(table);
    ASSERT_NE(rule, nullptr) << table;
    rule(ctx, doc_);
    unanswered_ = ctx.unansweredQuestion;
  }

  void exec(const std::string& sql) {
    Status s = gateway_->execute(sql);
    ASSERT_TRUE(s.isOk()) << sql << "\n" << s.message();
  }
  // Rows of a query, each as its values joined by "|", NULL as "NULL".
  std::vector<std::string> lines(const std::string& sql) {
    std::vector<std::string> out;
    auto cursor = gateway_->query(sql);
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
  std::string value(const std::string& sql) {
    auto l = lines(sql);
    return l.empty() ? std::string() : l.front();
  }
  std::uint64_t hash() { return host::db::testing::contentHash(gateway_->handle()); }

  // The log so far (closed and read; later lines are not expected).
  std::vector<std::string> logLines() {
    (void)log_.close();
    return import::testing::readLines(log_.path());
  }

  using Lines = std::vector<std::string>;

  // The target before any row: warehouse 2 "ZR" of the company (the file's
  // source warehouse 7 arrived as it) and the current warehouse 1 "MG" as
  // the file's 8; contractor 5 (the file's 70); articles 1 "Młotek" (10 in
  // stock), 2 the service "Montaż", 3 "Wkręt" (none in stock), the file's
  // 100, 101, 102; article 104 of the file did not arrive.
  static constexpr const char* kWorld[] = {
      "INSERT INTO MAGAZYN (ID_MAGAZYNU, ID_FIRMY, NAZWA, SYMBOL) VALUES (2, 1, 'Zewnętrzny', 'ZR')",
      "INSERT INTO MAGAZYN_TYM (ID_STARE, ID_NOWE, ID_FIRMY_STARE, ID_FIRMY_NOWE, NAZWA, SYMBOL) VALUES "
      "(7, 2, 3, 1, 'Zewnętrzny', 'ZR'), (8, 1, 3, 1, 'Główny', 'MG'), (9, 0, 3, 1, 'Trzeci', 'TR')",
      "INSERT INTO KONTRAHENT (ID_KONTRAHENTA, ID_FIRMY, NAZWA, NIP) VALUES (5, 1, 'Odbiorca', '111')",
      "INSERT INTO KONTRAHENT_TYM (ID_STARE, ID_NOWE, NAZWA, NIP) VALUES (70, 5, 'Odbiorca', '111')",
      "INSERT INTO ARTYKUL (ID_ARTYKULU, ID_MAGAZYNU, NAZWA, INDEKS_KATALOGOWY, RODZAJ, STAN, SEMAFOR) "
      "VALUES "
      "(1, 1, 'Młotek ciesielski duży', 'MLT-1', 'Towar', 10, 0), "
      "(2, 1, 'Montaż regałów', 'USL-1', 'Usługa', 0, 0), "
      "(3, 1, 'Wkręt', 'WKR-1', 'Towar', 0, 0)",
      "INSERT INTO ARTYKUL_TYM (ID_STARE, ID_NOWE, NAZWA, INDEKS_KATALOGOWY) VALUES "
      "(100, 1, 'Młotek ciesielski duży', 'MLT-1'), (101, 2, 'Montaż regałów', 'USL-1'), "
      "(102, 3, 'Wkręt', 'WKR-1'), (104, 0, 'Brak', 'BRK-1')",
  };

  import::testing::TempDir dir_;
  import::testing::NoWindows toolkit_;
  std::unique_ptr<host::SqliteGateway> gateway_;
  std::unique_ptr<RecordingHost> host_;
  DocumentExchangeState state_;
  DocumentImportContext doc_{state_, false, std::nullopt, std::nullopt, true, {}, {}, {}, {}};
  import::ImportLog log_;
  import::RowStore row_;
  import::StatementBuilder builder_;
  import::TableStats stats_;
  std::string unanswered_;

 private:
  static inline host::db::testing::TempDir* templateDir_ = nullptr;
};

}  // namespace travex::documents::testing
