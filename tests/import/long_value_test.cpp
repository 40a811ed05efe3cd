// Long values through the real program: the reader keeps a value whole, so
// one of 1,000 characters arrives as it left; a value longer than its
// target column fails its row, and the log entry names the column.
#include <gtest/gtest.h>

#include "module/exchange/exchange_writer.hpp"
#include "module/frame/text.hpp"
#include "roundtrip_fixture.hpp"

namespace travex::import {
namespace {

using namespace testing;

class LongValueRoundTrip : public ExchangeRoundTrip {
 protected:
  void exec(const std::string& db, const std::string& sql) {
    sqlite3* h = openDb(db, SQLITE_OPEN_READWRITE);
    ASSERT_NE(h, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
  }
  static std::string quoted(const std::string& v) {
    std::string out(1, '\'');
    out.append(text::replaceAll(v, "'", "''")).push_back('\'');
    return out;
  }

  // About n characters of notes as the exchange file carries them: line
  // breaks as CR LF, apostrophes, Polish letters, no blank at a line's end.
  static std::string notes(std::size_t n) {
    std::string out;
    for (int i = 1; text::length(out) < n; ++i) {
      out += "Uwaga nr " + std::to_string(i) + ": zażółć 'gęślą' jaźń, dostawa do rąk własnych";
      out += i % 3 == 0 ? "\r\n" : " ";
    }
    out = text::left(out, n - 1);
    while (out.back() == ' ' || out.back() == '\n' || out.back() == '\r') out.pop_back();
    while (text::length(out) < n) out += 'x';
    return out;
  }
};

TEST_F(LongValueRoundTrip, ValuesOfAThousandCharactersArriveWhole) {
  ASSERT_EQ(run("db init " + source() + " --demo"), 0) << output();
  const std::string text = notes(1000);
  ASSERT_EQ(text::length(text), 1000u);
  // A text column and a varchar(1000) column, in the first company and warehouse.
  exec(source(), "UPDATE KONTRAHENT SET UWAGI=" + quoted(text) +
                     " WHERE ID_KONTRAHENTA=(SELECT MIN(ID_KONTRAHENTA) FROM KONTRAHENT WHERE ID_FIRMY=1)");
  exec(source(), "UPDATE ARTYKUL SET UWAGI=" + quoted(text) +
                     " WHERE ID_ARTYKULU=(SELECT MIN(ID_ARTYKULU) FROM ARTYKUL WHERE ID_MAGAZYNU=(SELECT "
                     "MIN(ID_MAGAZYNU) FROM MAGAZYN WHERE ID_FIRMY=1))");
  ASSERT_EQ(
      run("export --db " + source() + " --file " + file() + " --modules kontrahent,ceny,artykuly" + temp()),
      0)
      << output();
  ASSERT_EQ(run("db init " + target()), 0) << output();
  ASSERT_EQ(import(" --answer-warehouse tak"), 0) << output();
  for (const char* table : {"KONTRAHENT", "ARTYKUL"}) {
    SCOPED_TRACE(table);
    const std::string sql = std::string("SELECT UWAGI FROM ") + table + " WHERE length(UWAGI) > 500";
    ASSERT_EQ(rows(target(), sql), std::vector<std::string>{text});
  }
}

TEST_F(LongValueRoundTrip, AValueLongerThanItsColumnFailsItsRowAndTheLogNamesTheColumn) {
  prepare("kontrahent");
  // The first contact's notes (its first column, varchar(500)) get 600 characters.
  std::string bytes = readBytes(file());
  const std::size_t section = bytes.find("<HT><KONTAKT>");
  ASSERT_NE(section, std::string::npos);
  const std::size_t block = bytes.find("<SL>\r\n", section) + 6;
  const std::size_t blockEnd = bytes.find("</DT>\r\n", block) + 7;
  ASSERT_EQ(bytes.compare(block, 4, "<DT>"), 0);
  exchange::StringSink sink;
  exchange::ExchangeWriter writer(sink);
  ASSERT_TRUE(writer.writeValue(SqlValue(notes(600))).isOk());
  bytes.replace(block, blockEnd - block, sink.bytes());
  {
    std::ofstream out(file(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  const long contacts = count(source(),
                              "SELECT count(*) FROM KONTAKT K JOIN KONTRAHENT C ON "
                              "C.ID_KONTRAHENTA=K.ID_KONTRAHENTA WHERE C.ID_FIRMY=1");
  ASSERT_GT(contacts, 1);

  ASSERT_EQ(import(), 0) << output();
  EXPECT_EQ(count(target(), "SELECT count(*) FROM KONTAKT"), contacts - 1);
  const std::vector<std::string> log = readLines(this->log());
  bool named = false;
  for (std::size_t i = 1; i < log.size(); ++i) {
    if (log[i].rfind("      blad:String or binary data would be truncated.", 0) != 0) continue;
    EXPECT_EQ(log[i - 1].rfind("  Blad wstawiania danych do KONTAKT, ", 0), 0u) << log[i - 1];
    EXPECT_NE(log[i].find("Kolumna UWAGI: 600 znakow, najwyzej 500."), std::string::npos) << log[i];
    named = true;
  }
  EXPECT_TRUE(named) << "no truncation entry in the log";
}

}  // namespace
}  // namespace travex::import
