// Table rules on a real host database: the mapping tables of a module
// created as the driver creates them, the file's company 7 mapped onto the
// target's company 1, and one row at a time handed to a rule.
#pragma once

#include <string>
#include <vector>

#include "module/import/mapping_tables.hpp"
#include "module/import/rules/rule_context.hpp"
#include "support/import_test_db.hpp"

namespace travex::import::testing {

class RuleTest : public ImportDbTest {
 protected:
  void SetUp() override {
    ImportDbTest::SetUp();
    ASSERT_TRUE(log_.open(dir_.file("mag_import_log.txt")).isOk());
    builder_.setLog(&log_);
    builder_.company().oldId = "7";
    builder_.company().newId = "1";
  }

  // Creates (or empties) the module's mapping table of each section.
  void mappings(const std::string& module, const std::vector<std::string>& sections) {
    for (const std::string& s : sections) {
      const MappingTable* m = masterMappingTable(module, s);
      ASSERT_NE(m, nullptr) << s;
      ASSERT_TRUE(createMappingTable(*m).isOk()) << s;
    }
  }

  // One row of a section: columns, their type flags ("0" number, "1"
  // text) and values; the table's key columns as the driver reads them.
  void row(TableRule rule, std::string_view table, const std::vector<std::string>& columns,
           const std::string& flags, const std::vector<std::string>& values, std::vector<std::string> keys) {
    store_.setColumns(columns);
    store_.setValues(values);
    builder_.beginSection(std::move(keys));
    context_.table = table;
    context_.flags = flags;
    rule(context_);
  }

  std::vector<std::string> logLines() {
    Status closed = log_.close();
    EXPECT_TRUE(closed.isOk());
    return readLines(dir_.file("mag_import_log.txt"));
  }
  bool logHas(const std::string& line) {
    for (const std::string& l : logLines()) {
      if (l == line) return true;
    }
    return false;
  }

  ImportLog log_;
  RowStore store_;
  StatementBuilder builder_;
  RuleContext context_{log_, store_, builder_};
};

}  // namespace travex::import::testing
