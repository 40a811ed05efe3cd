// The warehouse document types the document exchange looks up by
// signature: every company gets the ones it lacks, the ones it has stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "host/db/base_data.hpp"
#include "tests/documents/document_fixture.hpp"

namespace travex::documents::testing {
namespace {

using WarehouseTypesTest = DocumentFixture;

// Strips company 1 of two document types, renames a third and adds a company with none, then runs
// the seeding and compares signatures, row counts and ids with the state taken just before it.
TEST_F(WarehouseTypesTest, EveryCompanyGetsTheTypesItLacks) {
  exec("INSERT INTO FIRMA (ID_FIRMY, NAZWA) VALUES (2, 'Firma bez typów')");
  exec("DELETE FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA IN ('MP', 'ZO')");
  // The changed name shows later whether an existing row was left alone or rewritten.
  exec("UPDATE TYP_DOKUMENTU_MAGAZYNOWEGO SET NAZWA='Własna nazwa' WHERE ID_FIRMY=1 AND SYGNATURA='MW'");
  const auto before = native("SELECT count(*), max(ID_TYPU) FROM TYP_DOKUMENTU_MAGAZYNOWEGO");
  // The second pass must add nothing; further rows would break the exact count below.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(host::db::ensureWarehouseDocumentTypes(db_->handle()).isOk());
  }
  auto signatures = [&](int company) {
    // A set hides a signature inserted twice, so only the row count below can catch duplicates.
    std::set<std::string> out;
    for (const auto& r : native("SELECT SYGNATURA FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=" +
                                std::to_string(company))) {
      out.insert(*r[0]);
    }
    return out;
  };
  const std::set<std::string> needed = {"MP", "MW", "WZ", "SU", "ZU", "ZO", "ZD"};
  for (int company : {1, 2}) {
    const std::set<std::string> has = signatures(company);
    // std::includes needs sorted ranges, which std::set gives; company 1 may hold further types.
    EXPECT_TRUE(std::includes(has.begin(), has.end(), needed.begin(), needed.end())) << company;
  }
  // Company 2 started empty, so it must hold exactly the needed seven.
  EXPECT_EQ(signatures(2), needed);
  // 2 for company 1, 7 for company 2, each id new and once.
  const auto after =
      native("SELECT count(*), count(DISTINCT ID_TYPU), min(ID_TYPU) FROM TYP_DOKUMENTU_MAGAZYNOWEGO");
  EXPECT_EQ(std::stoi(*after[0][0]), std::stoi(*before[0][0]) + 9);
  // Equal counts mean no id is shared, even between companies.
  EXPECT_EQ(*after[0][0], *after[0][1]);
  EXPECT_EQ(native("SELECT NAZWA FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=1 AND SYGNATURA='MW'")[0][0],
            "Własna nazwa");
  EXPECT_EQ(
      native(
          "SELECT PRZYCHOD, ROZCHOD FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=2 AND SYGNATURA='MP'")[0],
      (NativeRow{"1", "0"}));
}

}  // namespace
}  // namespace travex::documents::testing
