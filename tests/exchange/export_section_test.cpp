// The table section writer on a real database: the column order and type
// flags from the catalogue, the tail of a table with more than 54 columns,
// values that are never cut, values the format cannot carry, and the
// failures of the catalogue, count and row statements.
#include <gtest/gtest.h>

#include "module/exchange/exchange_writer.hpp"
#include "module/exchange/section_writer.hpp"
#include "module/frame/text.hpp"
#include "tests/exchange/export_fixture.hpp"

namespace travex::exchange {
namespace {

using testing::columnValues;
using testing::ExportFixture;
using testing::readSections;
using testing::SectionRead;

std::string rep(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// 62 catalogue columns, 60 exported: SEMAFOR and FLAGA_STANU are skipped,
// UWAGI and OPIS are long-text columns, and the six T_ columns after the
// 54th exported one travel in the tail. Each T_ column mirrors a D_ column
// of the same type among the first 54.
std::string wideTable() {
  std::string sql =
      "CREATE TABLE SZEROKA (ID numeric(18,0) NOT NULL PRIMARY KEY, NAZWA varchar(50), UWAGI varchar(1000), "
      "SEMAFOR int, D_DATA datetime, D_REAL real, D_DEC decimal(18,4), D_BIT bit, D_BIN binary(4), "
      "D_GUID uniqueidentifier, D_INT int, D_LONG varchar(800), OPIS varchar(500)";
  for (int i = 1; i <= 42; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "C%02d", i);
    sql += std::string(", ") + name + " varchar(20)";
  }
  sql +=
      ", FLAGA_STANU int, T_DATA datetime, T_REAL real, T_DEC decimal(18,4), T_BIN binary(4), "
      "T_GUID uniqueidentifier, T_TEXT varchar(1500))";
  return sql;
}

class SectionTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    ASSERT_TRUE(db_->executeNative(wideTable()).isOk());
    ASSERT_TRUE(db_->refreshCatalog("SZEROKA").isOk());
  }

  void insertWide(int id, const std::string& columnsAndValues = {}) {
    std::string cols = "ID";
    std::string vals = std::to_string(id);
    if (!columnsAndValues.empty()) {
      const std::size_t eq = columnsAndValues.find('=');
      cols += ", " + columnsAndValues.substr(0, eq);
      vals += ", " + columnsAndValues.substr(eq + 1);
    }
    Status s = db_->executeNative("INSERT INTO SZEROKA (" + cols + ") VALUES (" + vals + ")");
    ASSERT_TRUE(s.isOk()) << s.message();
  }

  void setWide(int id, const std::string& assignments) {
    Status s = db_->executeNative("UPDATE SZEROKA SET " + assignments + " WHERE ID=" + std::to_string(id));
    ASSERT_TRUE(s.isOk()) << s.message();
  }

  // Writes one section of table into memory, as the export does, without a
  // progress window.
  std::string section(std::string_view table, const RowSelection& selection = {}) {
    StringSink sink;
    ExchangeWriter writer(sink);
    ExportState state(*gateway_, writer);
    SectionWriter w(state);
    w.writeAll(table, selection);
    lastReason_ = state.reason;
    return sink.bytes();
  }

  StopReason lastReason_ = StopReason::None;
};

TEST_F(SectionTest, WideTableGolden) {
  std::string fill;
  for (int i = 1; i <= 42; ++i) {
    char v[16];
    std::snprintf(v, sizeof v, "'c%02d'", i);
    fill += std::string(i > 1 ? ", " : "") + v;
  }
  std::string cols;
  for (int i = 1; i <= 42; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "C%02d", i);
    cols += std::string(i > 1 ? ", " : "") + n;
  }
  insertWide(
      1,
      "NAZWA, UWAGI, SEMAFOR, D_DATA, D_REAL, D_DEC, D_BIT, D_BIN, D_GUID, D_INT, D_LONG, OPIS, FLAGA_STANU, "
      "T_DATA, T_REAL, T_DEC, T_BIN, T_GUID, T_TEXT, " +
          cols + "='Łódź', 'Uwagi O''Briena' || char(13) || char(10) || 'druga linia', 5, " +
          "'2024-02-29 13:45:10.500', 0.1, 12.5, 1, X'DEADBEEF', '6F9619FF-8B86-D011-B42D-00C04FC964FF', " +
          "-7, '" + rep("długi tekst ", 15) + "', 'opis', 9, '2024-02-29 13:45:10.500', 0.1, 12.5, " +
          "X'DEADBEEF', '6F9619FF-8B86-D011-B42D-00C04FC964FF', '" + rep("ogon ", 30) + "', " + fill);
  insertWide(2);
  insertWide(3, "NAZWA, T_TEXT, T_DEC='   ', '', 0");

  const std::string bytes = section("SZEROKA");
  EXPECT_EQ(lastReason_, StopReason::None);
  testing::expectGolden(bytes, "export_wide_table.txt");

  const auto sections = readSections(bytes);
  ASSERT_EQ(sections.size(), 1u);
  const SectionRead& s = sections[0];
  ASSERT_EQ(s.columns.size(), 60u);
  // Long texts first, the later one in catalogue order first of all.
  EXPECT_EQ(s.columns[0], "OPIS");
  EXPECT_EQ(s.columns[1], "UWAGI");
  EXPECT_EQ(s.columns[2], "ID");
  EXPECT_EQ(std::count(s.columns.begin(), s.columns.end(), "SEMAFOR"), 0);
  EXPECT_EQ(std::count(s.columns.begin(), s.columns.end(), "FLAGA_STANU"), 0);
  EXPECT_EQ(s.columns[54], "T_DATA");
  EXPECT_EQ(s.types.substr(54), "100011");  // datetime, real, decimal, binary, guid, text
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_EQ(s.declared, 3u);
  // A NULL and an empty value in the tail are "brak" as in the first 54.
  EXPECT_EQ(columnValues(s, "T_TEXT")[1], "brak");
  EXPECT_EQ(columnValues(s, "T_TEXT")[2], "brak");
  EXPECT_EQ(columnValues(s, "NAZWA")[2], "brak");
  EXPECT_EQ(columnValues(s, "T_DEC")[2], "0.0000");
}

// A value reads back the same wherever its column stands: the tail's cast
// gives the text a plain column gives.
TEST_F(SectionTest, TailValuesReadBackLikePlainColumns) {
  insertWide(
      1,
      "D_DATA, T_DATA, D_REAL, T_REAL, D_DEC, T_DEC, D_BIN, T_BIN, D_GUID, T_GUID="
      "'2024-02-29 13:45:10.500', '2024-02-29 13:45:10.500', 0.1, 0.1, 12.5, 12.5, X'00FF10', X'00FF10', "
      "'6F9619FF-8B86-D011-B42D-00C04FC964FF', '6F9619FF-8B86-D011-B42D-00C04FC964FF'");
  insertWide(2,
             "D_DATA, T_DATA, D_REAL, T_REAL, D_DEC, T_DEC='1999-12-31 23:59:59.997', "
             "'1999-12-31 23:59:59.997', -1234567.25, -1234567.25, -0.0001, -0.0001");
  const auto sections = readSections(section("SZEROKA"));
  ASSERT_EQ(sections.size(), 1u);
  const SectionRead& s = sections[0];
  ASSERT_EQ(s.rows.size(), 2u);
  for (const char* type : {"DATA", "REAL", "DEC", "BIN", "GUID"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(columnValues(s, std::string("D_") + type), columnValues(s, std::string("T_") + type));
  }
  EXPECT_EQ(columnValues(s, "T_DATA")[0], "2024-02-29 13:45:10.500");
  EXPECT_EQ(columnValues(s, "T_DEC")[0], "12.5000");
}

// Nothing is cut to the host's field widths: a 700-character value among
// the first 54 columns and a tail of more than 1000 characters come back
// whole, trailing blanks inside long values included.
TEST_F(SectionTest, LongValuesAreNotCut) {
  const std::string longText = rep("Zażółć gęślą jaźń ", 38) + "koniec";  // 690 characters
  const std::string blanks = rep("x", 74) + "   " + rep("y", 80);         // a blank run at a line's end
  const std::string tail = rep("ąbcdefghij", 120);                        // 1200 characters
  insertWide(1, "D_LONG, UWAGI, T_TEXT='" + longText + "', '" + blanks + "', '" + tail + "'");
  const auto sections = readSections(section("SZEROKA"));
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(columnValues(sections[0], "D_LONG")[0], longText);
  EXPECT_EQ(columnValues(sections[0], "UWAGI")[0], blanks);
  EXPECT_EQ(columnValues(sections[0], "T_TEXT")[0], tail);
}

struct RefusedCase {
  const char* column;
  const char* value;
  const char* found;  // the text the warning names
};

class RefusedValueTest : public SectionTest, public ::testing::WithParamInterface<RefusedCase> {};

// A value holding a tag, or a tail value holding the tail separator, would
// read back as structure: the export stops before that row, with a warning
// naming the table, the row's key and the column.
TEST_P(RefusedValueTest, StopsBeforeTheRow) {
  const RefusedCase& c = GetParam();
  attach({"answer OK"});
  insertWide(1, "NAZWA='dobry'");
  insertWide(2, std::string(c.column) + "='przed" + c.value + "po'");
  insertWide(3, "NAZWA='dobry'");
  const auto sections = readSections(section("SZEROKA", {"", " order by ID"}));
  EXPECT_EQ(lastReason_, StopReason::Refused);
  EXPECT_EQ(stopCode(), kStoppedByUser);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].declared, 3u);
  EXPECT_EQ(sections[0].rows.size(), 1u);
  EXPECT_TRUE(sections[0].closed);
  const std::string t = transcript();
  EXPECT_NE(t.find("Tabela SZEROKA, wiersz ID=2, kolumna " + std::string(c.column)), std::string::npos) << t;
  EXPECT_NE(t.find(std::string("\\\"") + c.found + "\\\""), std::string::npos) << t;
  EXPECT_FALSE(toolkit_->failed()) << toolkit_->failure();
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(RefusedCase{"NAZWA", "</DT>", "</DT>"}, RefusedCase{"C10", "<SL>", "<SL>"},
                      RefusedCase{"UWAGI", "<HM>", "<HM>"}, RefusedCase{"OPIS", "<HT>x</HT>", "<HT>"},
                      RefusedCase{"T_TEXT", "</EL>", "</EL>"}, RefusedCase{"T_TEXT", "&nbsp", "&nbsp"}));

// Among the first 54 columns the separator is only text.
TEST_F(SectionTest, SeparatorTextBeforeTheTailIsWritten) {
  insertWide(1, "D_LONG='a&nbspb'");
  const auto sections = readSections(section("SZEROKA"));
  EXPECT_EQ(lastReason_, StopReason::None);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(columnValues(sections[0], "D_LONG")[0], "a&nbspb");
}

TEST_F(SectionTest, EmptyTableHasCountZeroAndEnds) {
  const std::string bytes = section("SZEROKA");
  EXPECT_NE(bytes.find("<LR>0</LR>\r\n</HT>\r\n\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(lastReason_, StopReason::None);
}

TEST_F(SectionTest, MissingCatalogueViewWarnsAndLeavesTheSectionOpen) {
  ASSERT_TRUE(db_->executeNative("DROP VIEW INFORMACJE_KOLUMNY").isOk());
  attach({"answer OK"});
  const std::string bytes = section("KRAJE");
  EXPECT_EQ(bytes, "<HT><KRAJE>: EKSPORT TABELI KRAJE\r\n\r\n");
  EXPECT_EQ(lastReason_, StopReason::Catalogue);
  EXPECT_EQ(stopCode(), kStoppedByUser);
  EXPECT_NE(
      transcript().find(
          "message \"KRONVA: OSTRZEŻENIE\": \"Zainstaluj na wykorzystywanej bazie view INFORMACJE_KOLUMNY\""),
      std::string::npos)
      << transcript();
}

// A failing count shows the gateway's text as a warning and in the
// fatal-error prompt; the section gets no count and no rows.
TEST_F(SectionTest, FailingCountStops) {
  gateway_->failWhen = [](std::string_view s) { return s.starts_with("select count(1)"); };
  attach({"answer OK", "answer Kontynuuj"});
  const std::string bytes = section("KRAJE");
  EXPECT_EQ(lastReason_, StopReason::Database);
  EXPECT_EQ(stopCode(), kStoppedByUser);
  // Ended as every section is: a row-count line with no rows, then "</HT>".
  EXPECT_TRUE(bytes.ends_with("<LR>0</LR>\r\n</HT>\r\n\r\n")) << bytes;
  const std::string t = transcript();
  EXPECT_NE(t.find("Injected failure of: select count(1)  from KRAJE "), std::string::npos) << t;
  EXPECT_NE(t.find("KRONVA: Błąd krytyczny"), std::string::npos) << t;
}

TEST_F(SectionTest, FailingRowStatementStops) {
  gateway_->failWhen = [](std::string_view s) { return s.starts_with("SELECT SYM_KRAJU"); };
  attach({"answer OK"});
  const auto sections = readSections(section("KRAJE"));
  EXPECT_EQ(lastReason_, StopReason::Database);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].declared, 2u);
  EXPECT_TRUE(sections[0].rows.empty());
}

// A result shorter than its count is never padded: the rows read are
// written, and the export stops.
TEST_F(SectionTest, ShortResultStops) {
  gateway_->truncateWhen = [](std::string_view s) { return s.starts_with("SELECT SYM_KRAJU"); };
  gateway_->truncateAfter = 1;
  attach({"answer OK"});
  const auto sections = readSections(section("KRAJE"));
  EXPECT_EQ(lastReason_, StopReason::Database);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].declared, 2u);
  EXPECT_EQ(sections[0].rows.size(), 1u);
  EXPECT_NE(transcript().find("Tabela KRAJE: odczytano 1 z 2 policzonych wierszy"), std::string::npos);
}

// The statements of one section, as the host database's administrators
// know them from their traces.
TEST_F(SectionTest, StatementsOfOneSection) {
  section("KRAJE", {" WHERE UE=1", ""});
  const std::vector<std::string> expected = {
      "select count(*)  FROM INFORMACJE_KOLUMNY WHERE Expr1='KRAJE'",
      "SELECT * FROM INFORMACJE_KOLUMNY WHERE Expr1='KRAJE' order by expr2 desc,name desc",
      "select count(1)  from KRAJE  WHERE UE=1",
      "SELECT SYM_KRAJU, NAZWA, UE FROM KRAJE  WHERE UE=1 ",
  };
  EXPECT_EQ(gateway_->statements, expected);
}

TEST(SelectList, TailJoinsTheColumnsAfterThe54th) {
  std::vector<ExportColumn> columns;
  for (int i = 1; i <= 54; ++i) columns.push_back({"K" + std::to_string(i), 167});
  columns.push_back({"D", 61});
  columns.push_back({"T", 167});
  columns.push_back({"N", 108});
  const std::string list = selectList(columns);
  EXPECT_TRUE(text::endsWith(list,
                             ", K54, ISNULL(CAST(D AS VARCHAR(100)),'')+'&nbsp'+ISNULL(T,'')"
                             "+'&nbsp'+ISNULL(CAST(N AS VARCHAR(100)),'')"))
      << list;
}

}  // namespace
}  // namespace travex::exchange
