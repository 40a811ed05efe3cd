// The enabling rules of the export page and its info line: sequences of the
// user's changes and what the page shows after them; and the same rules
// seen through the window (a disabled box cannot be ticked).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/wizard/export_rules.hpp"
#include "module/wizard/wizard_texts.hpp"
#include "tests/wizard/wizard_fixture.hpp"

namespace travex::wizard::testing {
namespace {

using B = ExportBox;

struct Change {
  ExportBox box;
  bool checked;
};

// Values C P A D W (contractors, prices, articles, decrees, all), enabled
// states of the same boxes, then the contractor and article buttons: "1"
// on, "0" off.
struct RuleCase {
  const char* name;
  std::vector<Change> changes;
  const char* values;
  const char* enabled;  // C P A D W kButton aButton
  std::string_view info;
};

std::string valuesOf(const ExportChoice& c) {
  std::string v;
  for (bool b : {c.contractors, c.prices, c.articles, c.decrees, c.all}) v += b ? '1' : '0';
  return v;
}

std::string enabledOf(const ExportChoice& c) {
  std::string v;
  for (bool b : {c.contractorsEnabled, c.pricesEnabled, c.articlesEnabled, c.decreesEnabled, c.allEnabled,
                 c.contractorButtonEnabled, c.articleButtonEnabled}) {
    v += b ? '1' : '0';
  }
  return v;
}

// The page as it first opens: the opening rules on nothing chosen.
ExportChoice openedEmpty() {
  ExportChoice c;
  applyOpeningRules(c);
  return c;
}

TEST(ExportRules, OpeningWithNothingChosen) {
  ExportChoice c = openedEmpty();
  EXPECT_EQ(valuesOf(c), "00000");
  EXPECT_EQ(enabledOf(c), "1011100");
}

TEST(ExportRules, ChangesTable) {
  using namespace texts;
  const std::vector<RuleCase> cases = {
      {"contractors", {{B::Contractors, true}}, "10000", "1110110", kInfoContractors},
      {"contractors and prices",
       {{B::Contractors, true}, {B::Prices, true}},
       "11000",
       "1110110",
       kInfoContractorsPrices},
      {"contractors off clears prices and all",
       {{B::All, true}, {B::Contractors, false}},
       "00100",
       "1011101",
       kInfoArticles},
      {"prices off clears all",
       {{B::All, true}, {B::Prices, false}},
       "10100",
       "1111111",
       kInfoContractorsArticles},
      {"articles", {{B::Articles, true}}, "00100", "1010101", kInfoArticles},
      {"articles off clears all, enables decrees",
       {{B::All, true}, {B::Articles, false}},
       "11000",
       "1111110",
       kInfoContractorsPrices},
      {"decrees clear and disable everything else",
       {{B::Contractors, true}, {B::Articles, false}, {B::Decrees, true}},
       "00010",
       "0001000",
       kInfoDecrees},
      {"decrees off enables contractors, articles, all",
       {{B::Decrees, true}, {B::Decrees, false}},
       "00000",
       "1011100",
       kInfoNothing},
      // "wszystkie" leaves the decrees box as it was.
      {"all sets the three", {{B::All, true}}, "11101", "1111111", kInfoEverythingViaAll},
      {"the three one by one",
       {{B::Contractors, true}, {B::Prices, true}, {B::Articles, true}},
       "11100",
       "1110111",
       kInfoEverything},
      {"all off clears the three", {{B::All, true}, {B::All, false}}, "00000", "1011100", kInfoNothing},
      {"contractors and articles",
       {{B::Contractors, true}, {B::Articles, true}},
       "10100",
       "1110111",
       kInfoContractorsArticles},
  };
  for (const RuleCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    ExportChoice c = openedEmpty();
    for (const Change& ch : rc.changes) applyBoxChange(c, ch.box, ch.checked);
    EXPECT_EQ(valuesOf(c), rc.values);
    EXPECT_EQ(enabledOf(c), rc.enabled);
    EXPECT_EQ(exportInfoLine(c), rc.info);
  }
}

// The opening rules keep a stored choice and restore the states it implies.
TEST(ExportRules, OpeningKeepsAStoredChoice) {
  ExportChoice c;
  c.contractors = c.prices = c.articles = true;
  applyOpeningRules(c);
  EXPECT_EQ(valuesOf(c), "11100");
  EXPECT_EQ(enabledOf(c), "1110111");

  ExportChoice d;
  d.decrees = true;
  applyOpeningRules(d);
  EXPECT_EQ(valuesOf(d), "00010");
  EXPECT_EQ(enabledOf(d), "0001000");
}

class ExportPage : public WizardFixture {};

// Through the window: after decrees the contractors box refuses a tick,
// and the choice survives to the next opening with the states it implies.
TEST_F(ExportPage, DecreesLockTheOtherBoxesAndStayChosen) {
  prepare({"press \"Dalej\"", "press \"Dalej\"", "check \"definicje schematów księgowania\"",
           "check \"kontrahenci:\""});
  runImportEksport(defaultDrivers());
  EXPECT_TRUE(toolkit_->failed());
  EXPECT_NE(toolkit_->failure().find("\"kontrahenci:\" of window \"Import/eksport danych\" is disabled"),
            std::string::npos)
      << toolkit_->failure();
  EXPECT_TRUE(shown("text INFO_EKSPORT: text \"" + std::string(texts::kInfoDecrees) + "\""));
  EXPECT_TRUE(wizardState().choice.decrees);

  run({"press \"Dalej\"", "press \"Dalej\"", "press \"Zakończ\""});
  EXPECT_TRUE(shown("check DEKRETY \"definicje schematów księgowania\" = 1\n"));
  EXPECT_TRUE(shown("check KONTRAHENCI \"kontrahenci:\" = 0 disabled"));
  EXPECT_TRUE(shown("check WSZYSTKIE \"wszystkie\" = 0 disabled"));
}

}  // namespace
}  // namespace travex::wizard::testing
