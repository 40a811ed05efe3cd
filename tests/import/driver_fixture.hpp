// Imports through the real driver into a real host database file: exchange
// files written with the exchange writer (an ARTYKULY-only file of 14
// sections, each empty unless a test gives it rows), the progress window
// run on the scripted toolkit, the log read back.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/ui/scripted_toolkit.hpp"
#include "module/exchange/exchange_writer.hpp"
#include "module/frame/session.hpp"
#include "module/import/driver.hpp"
#include "module/import/driver_modules.hpp"
#include "support/import_test_db.hpp"

namespace travex::import::testing {

// One table section: column names, their type flags, rows of values
// (nullopt for NULL, written "brak").
struct Section {
  std::vector<std::string> columns{"ID"};
  std::string flags = "0";
  std::vector<std::vector<SqlValue>> rows{};
};

using Sections = std::map<std::string, Section>;

// A complete file with one ARTYKULY module (14 sections).
inline std::string articlesFile(const Sections& sections) {
  exchange::StringSink sink;
  exchange::ExchangeWriter w(sink);
  EXPECT_TRUE(w.writeStart().isOk());
  EXPECT_TRUE(w.writeModuleBegin("ARTYKULY", "EKSPORT MODULU ARTYKULY").isOk());
  for (std::string_view table : moduleTableList(ImportModule::Articles, 3)) {
    auto it = sections.find(std::string(table));
    Section s = it == sections.end() ? Section() : it->second;
    EXPECT_TRUE(w.writeTableBegin(table).isOk());
    EXPECT_TRUE(w.writeColumnHeader(s.columns).isOk());
    EXPECT_TRUE(w.writeColumnTypes(s.flags).isOk());
    EXPECT_TRUE(w.writeRowCount(s.rows.size()).isOk());
    for (const auto& row : s.rows) {
      EXPECT_TRUE(w.writeRowBegin().isOk());
      for (const SqlValue& v : row) EXPECT_TRUE(w.writeValue(v).isOk());
      EXPECT_TRUE(w.writeRowEnd().isOk());
    }
    EXPECT_TRUE(w.writeTableEnd().isOk());
  }
  EXPECT_TRUE(w.writeModuleEnd().isOk());
  EXPECT_TRUE(w.writeEnd().isOk());
  return sink.bytes();
}

// Lines of file bytes (CR LF), and back.
inline std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}
inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class DriverTest : public ImportDbTest {
 protected:
  void SetUp() override {
    ImportDbTest::SetUp();
    Session& s = session();
    s.GLO_ID_FIRMY = 1;
    s.GLO_ID_MAGAZYNU = 1;
    s.GLO_ID_UZYTKOWNIKA = 1;
    s.GLO_CUTEMP = dir_.path();
  }

  ImportResult importBytes(const std::string& bytes, ImportOptions options = {}, bool dryRun = false) {
    std::string path = dir_.file("import.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return importFile(path, options, dryRun);
  }
  ImportResult importFile(const std::string& path, ImportOptions options = {}, bool dryRun = false) {
    ImportRequest request;
    request.fileName = path;
    request.options = options;
    request.dryRun = dryRun;
    request.toolkit = &toolkit_;
    request.interrupted = interrupted_;
    return runMasterDataImport(request);
  }

  std::vector<std::string> logLines() { return readLines(dir_.file("mag_import_log.txt")); }
  bool logHas(const std::string& line) {
    for (const std::string& l : logLines()) {
      if (l == line) return true;
    }
    return false;
  }
  long count(const std::string& sql) { return std::stol(value(sql)); }

  host::ScriptedToolkit toolkit_;
  std::function<bool()> interrupted_;
};

// Values of one row, all given.
inline std::vector<SqlValue> row(std::initializer_list<const char*> values) {
  std::vector<SqlValue> out;
  for (const char* v : values) out.push_back(v ? SqlValue(v) : SqlValue());
  return out;
}

}  // namespace travex::import::testing
