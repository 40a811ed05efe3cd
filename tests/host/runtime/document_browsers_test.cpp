// The host's browsers of MW documents, orders and order positions on a demo
// database: they offer the warehouse's rows (the order's positions), open
// with the user's earlier marks and leave exactly the marks the user made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/db/field_functions.hpp"
#include "host/db/host_database.hpp"
#include "host/db/host_objects.hpp"
#include "host/runtime/host_services.hpp"
#include "host/ui/scripted_toolkit.hpp"
#include "module/frame/session.hpp"

namespace travex::host {
namespace {
namespace fs = std::filesystem;

using Browser = HostRuntime::Browser;

class DocumentBrowsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("travex_brw_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto opened = SqliteGateway::open((dir_ / "demo.db").string());
    ASSERT_TRUE(opened.isOk()) << opened.status().message();
    gateway_ = std::move(*opened);
    db::registerHostObjects(*gateway_);
    db::registerFieldFunctions(*gateway_);
    ASSERT_TRUE(db::createHostDatabase(*gateway_).isOk());
    Status demo = db::fillDemoData(*gateway_, db::DemoOptions{1, 11});
    ASSERT_TRUE(demo.isOk()) << demo.message();
    services_ = std::make_unique<HostServices>(*gateway_, toolkit_);
    attachHost(services_.get());
    session() = Session{};
    session().GLO_ID_FIRMY = 1;
    session().GLO_ID_MAGAZYNU = 1;
    session().GLO_ID_UZYTKOWNIKA = 1;
  }
  void TearDown() override {
    session().GLOBALREQUEST = 0;
    attachHost(nullptr);
    services_.reset();
    gateway_.reset();
    if (!std::getenv("TRAVEX_KEEP_TEST_DB")) fs::remove_all(dir_);
  }

  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    auto c = gateway_->query(sql);
    EXPECT_TRUE(c.isOk()) << sql << ": " << c.status().message();
    if (!c) return out;
    SqlRow row;
    while ((*c)->next(row)) {
      auto& r = out.emplace_back();
      for (const auto& cell : row) r.push_back(cell.value_or(""));
    }
    return out;
  }
  std::set<std::string> ids(const std::string& sql) {
    std::set<std::string> out;
    for (const auto& r : rows(sql)) out.insert(r[0]);
    return out;
  }
  std::set<std::string> marks(int usage, int user = 1) {
    return ids("SELECT ID FROM ZAZNACZONE WHERE UZYCIE=" + std::to_string(usage) +
               " AND ID_SESJI=" + std::to_string(user));
  }
  // Runs a browser with a script; the toolkit must have played it all.
  int run(Browser browser, const std::string& script, bool marking = true) {
    auto parsed = parseScript(script);
    EXPECT_TRUE(parsed.isOk()) << parsed.status().message();
    if (!parsed) return -1;
    toolkit_.add(std::move(*parsed));
    session().GLOBALREQUEST = marking ? 4 : 0;
    const int response = services_->browse(browser);
    EXPECT_FALSE(toolkit_.failed()) << toolkit_.failure() << "\n" << toolkit_.transcriptText();
    EXPECT_EQ(session().GLOBALRESPONSE, response);
    return response;
  }
  bool transcriptHas(const std::string& text) const {
    const auto& t = toolkit_.transcript();
    return std::any_of(t.begin(), t.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  fs::path dir_;
  std::unique_ptr<SqliteGateway> gateway_;
  ScriptedToolkit toolkit_;
  std::unique_ptr<HostServices> services_;
};

// Per browser: its usage, the rows it must offer (id and a column that
// names a row alone) in the order shown.
struct Case {
  Browser browser;
  int usage;
  const char* offered;
};

const Case kCases[] = {
    {Browser::WarehouseDocuments, 1,
     "SELECT ID_DOK_MAGAZYNOWEGO, NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_MAGAZYNU=1 AND "
     "RODZAJ_DOKUMENTU='MW' ORDER BY DATA, ID_DOK_MAGAZYNOWEGO"},
    {Browser::Orders, 202,
     "SELECT ID_ZAMOWIENIA, NUMER FROM ZAMOWIENIE WHERE ID_MAGAZYNU=1 ORDER BY DATA, ID_ZAMOWIENIA"},
    {Browser::OrderPositions, 212,
     "SELECT p.ID_POZYCJI_ZAMOWIENIA, a.INDEKS_KATALOGOWY FROM POZYCJA_ZAMOWIENIA p JOIN ARTYKUL a ON "
     "a.ID_ARTYKULU=p.ID_ARTYKULU WHERE p.ID_ZAMOWIENIA=(SELECT min(ID) FROM ZAZNACZONE z JOIN "
     "POZYCJA_ZAMOWIENIA q ON q.ID_POZYCJI_ZAMOWIENIA=z.ID WHERE z.UZYCIE=212) ORDER BY "
     "p.ID_POZYCJI_ZAMOWIENIA"},
};

TEST_F(DocumentBrowsersTest, MarkAndUnmarkTheOfferedRows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.usage);
    if (c.browser == Browser::OrderPositions) {
      // The positions are those of the order in the host's record: the one
      // chosen in the orders browser.
      const auto order = rows(
          "SELECT z.ID_ZAMOWIENIA, z.NUMER FROM ZAMOWIENIE z JOIN POZYCJA_ZAMOWIENIA p ON "
          "p.ID_ZAMOWIENIA=z.ID_ZAMOWIENIA WHERE p.ID_POZYCJI_ZAMOWIENIA=(SELECT min(ID) FROM ZAZNACZONE "
          "WHERE "
          "UZYCIE=212)");
      ASSERT_EQ(order.size(), 1u);
      ASSERT_EQ(run(Browser::Orders, "activate \"" + order[0][1] + "\"\n", false), 1);
      EXPECT_EQ(services_->record("ZAMOWIENIE").text("ID_ZAMOWIENIA"), order[0][0]);
    }
    const auto offered = rows(c.offered);
    std::set<std::string> offeredIds;
    for (const auto& r : offered) offeredIds.insert(r[0]);
    const std::set<std::string> before = marks(c.usage);
    const std::set<std::string> otherUser = marks(c.usage, 2);
    std::set<std::string> shownMarked;
    for (const std::string& id : before) {
      if (offeredIds.count(id)) shownMarked.insert(id);
    }
    ASSERT_GE(offered.size(), 3u);
    ASSERT_FALSE(shownMarked.empty()) << "the demo data marks some rows";
    ASSERT_LT(shownMarked.size(), offered.size());

    // Cancelled: the marks stay as they were, whatever was clicked.
    EXPECT_EQ(run(c.browser, "press \"Zaznacz wszystkie\"\npress Anuluj\n"), 0);
    EXPECT_EQ(marks(c.usage), before);

    // Confirmed at once: the earlier marks of the rows shown are kept, the
    // shown count says so, and those of rows not offered go.
    EXPECT_EQ(run(c.browser, "press OK\n"), 1);
    EXPECT_TRUE(transcriptHas("\"Zaznaczono: " + std::to_string(shownMarked.size()) + "\""))
        << toolkit_.transcriptText();
    EXPECT_EQ(marks(c.usage), shownMarked);

    // One marked row unmarked, one unmarked row marked.
    std::string unmark, mark;
    std::set<std::string> expected = shownMarked;
    for (const auto& r : offered) {
      if (unmark.empty() && shownMarked.count(r[0])) {
        unmark = r[1];
        expected.erase(r[0]);
      } else if (mark.empty() && !shownMarked.count(r[0])) {
        mark = r[1];
        expected.insert(r[0]);
      }
    }
    EXPECT_EQ(run(c.browser, "choose \"" + unmark + "\"\npress Zaznacz\nchoose \"" + mark +
                                 "\"\npress Zaznacz\npress OK\n"),
              1);
    EXPECT_EQ(marks(c.usage), expected);

    // All of them: exactly the offered rows (no other warehouse, no other
    // kind of document, no other order).
    EXPECT_EQ(run(c.browser, "press \"Zaznacz wszystkie\"\npress OK\n"), 1);
    EXPECT_EQ(marks(c.usage), offeredIds);

    // None; the other user's marks are never touched.
    EXPECT_EQ(run(c.browser, "press \"Odznacz wszystkie\"\npress OK\n"), 1);
    EXPECT_TRUE(marks(c.usage).empty());
    EXPECT_EQ(marks(c.usage, 2), otherUser);
  }
}

// The marks show in the first column and follow each click.
TEST_F(DocumentBrowsersTest, MarkColumnFollowsTheClicks) {
  const auto first = rows(
      "SELECT ID_DOK_MAGAZYNOWEGO, NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_MAGAZYNU=1 AND "
      "RODZAJ_DOKUMENTU='MW' "
      "AND ID_DOK_MAGAZYNOWEGO NOT IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=1) ORDER BY "
      "DATA, "
      "ID_DOK_MAGAZYNOWEGO");
  ASSERT_FALSE(first.empty());
  const std::string number = first[0][1];
  const std::size_t before =
      ids("SELECT ID_DOK_MAGAZYNOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE ID_MAGAZYNU=1 AND "
          "ID_DOK_MAGAZYNOWEGO IN (SELECT ID FROM ZAZNACZONE WHERE UZYCIE=1 AND ID_SESJI=1)")
          .size();
  EXPECT_EQ(
      run(Browser::WarehouseDocuments, "choose \"" + number + "\"\npress Zaznacz\npress Zaznacz\npress OK\n"),
      1);
  const auto& t = toolkit_.transcript();
  std::vector<std::string> changes;
  for (const std::string& line : t) {
    if (line.find("LISTA: options") != std::string::npos) changes.push_back(line);
  }
  ASSERT_EQ(changes.size(), 2u) << toolkit_.transcriptText();
  EXPECT_NE(changes[0].find("\"*\\t" + first[0][0] + "\\t" + number), std::string::npos) << changes[0];
  EXPECT_EQ(changes[1].find("\"*\\t" + first[0][0] + "\\t"), std::string::npos) << changes[1];
  EXPECT_TRUE(transcriptHas("\"Zaznaczono: " + std::to_string(before + 1) + "\""));
  // Marked and unmarked again: only the other warehouses' marks went.
  EXPECT_FALSE(marks(1).count(first[0][0]));
}

// Without an order in the host's record the positions browser says so and
// leaves the marks alone; in choosing mode a browser leaves the row chosen.
TEST_F(DocumentBrowsersTest, PositionsNeedAnOrderAndChoosingLeavesTheRecord) {
  const std::set<std::string> before = marks(212);
  services_->record("ZAMOWIENIE").clear();
  EXPECT_EQ(run(Browser::OrderPositions, "answer OK\n"), 0);
  EXPECT_TRUE(transcriptHas("Nie wybrano zamówienia.")) << toolkit_.transcriptText();
  EXPECT_EQ(marks(212), before);

  const auto document = rows(
      "SELECT ID_DOK_MAGAZYNOWEGO, NUMER, ID_MAGAZYNU_DOCELOWEGO FROM DOKUMENT_MAGAZYNOWY WHERE "
      "ID_MAGAZYNU=1 AND "
      "RODZAJ_DOKUMENTU='MW' ORDER BY ID_DOK_MAGAZYNOWEGO DESC");
  ASSERT_FALSE(document.empty());
  EXPECT_EQ(run(Browser::WarehouseDocuments, "activate \"" + document[0][1] + "\"\n", false), 1);
  EXPECT_EQ(services_->record("DOKUMENT_MAGAZYNOWY").text("ID_DOK_MAGAZYNOWEGO"), document[0][0]);
  EXPECT_EQ(services_->record("DOKUMENT_MAGAZYNOWY").text("ID_MAGAZYNU_DOCELOWEGO"), document[0][2]);
  EXPECT_FALSE(transcriptHas("Zaznacz"));
}

}  // namespace
}  // namespace travex::host
