/*
 * Keeps the module boxes of the export page consistent by changing one ExportChoice in place.
 * Checking decrees clears the other modules, checking contractors or articles clears decrees, and
 * prices go when contractors go. The info line is then chosen from the resulting values.
 */
#include "module/wizard/export_rules.hpp"

#include "module/wizard/wizard_texts.hpp"

namespace travex::wizard {

void applyBoxChange(ExportChoice& c, ExportBox box, bool checked) {
  // Only checking the All box sets this again, so the same three modules ticked one by one get a
  // different info line.
  c.setThroughAll = false;
  switch (box) {
    case ExportBox::Contractors:
      c.contractors = checked;
      if (checked) {
        c.decrees = false;
        c.decreesEnabled = false;
        c.pricesEnabled = true;
        c.contractorButtonEnabled = true;
      } else {
        c.prices = false;
        c.all = false;
        c.pricesEnabled = false;
        c.contractorButtonEnabled = false;
        c.decreesEnabled = true;
      }
      break;
    case ExportBox::Prices:
      c.prices = checked;
      if (!checked) c.all = false;
      break;
    case ExportBox::Articles:
      c.articles = checked;
      if (checked) {
        c.decrees = false;
        c.decreesEnabled = false;
        c.articleButtonEnabled = true;
      } else {
        c.all = false;
        c.articleButtonEnabled = false;
        c.decreesEnabled = true;
      }
      break;
    case ExportBox::Decrees:
      c.decrees = checked;
      if (checked) {
        c.all = c.contractors = c.prices = c.articles = false;
        c.allEnabled = c.contractorsEnabled = c.articlesEnabled = false;
        c.contractorButtonEnabled = c.articleButtonEnabled = c.pricesEnabled = false;
      } else {
        // Prices and the two selection buttons stay disabled until contractors or articles are
        // checked again.
        c.articlesEnabled = c.contractorsEnabled = c.allEnabled = true;
      }
      break;
    case ExportBox::All:
      c.all = checked;
      c.contractors = c.prices = c.articles = checked;
      c.pricesEnabled = c.contractorButtonEnabled = c.articleButtonEnabled = checked;
      c.setThroughAll = checked;
      break;
  }
}

void applyOpeningRules(ExportChoice& c) {
  // Each call reads its value after the rules before it have run. With articles and decrees both
  // set, the article rule clears decrees, so the decree rule then runs with false and articles
  // stay.
  applyBoxChange(c, ExportBox::Articles, c.articles);
  applyBoxChange(c, ExportBox::Contractors, c.contractors);
  applyBoxChange(c, ExportBox::Decrees, c.decrees);
  if (!c.prices) applyBoxChange(c, ExportBox::Prices, false);
}

std::string_view exportInfoLine(const ExportChoice& c) {
  if (c.decrees) return texts::kInfoDecrees;
  // The fullest choice is tested first, as the pairs below would match it too.
  if (c.contractors && c.prices && c.articles) {
    return c.setThroughAll ? texts::kInfoEverythingViaAll : texts::kInfoEverything;
  }
  if (c.contractors && c.articles) return texts::kInfoContractorsArticles;
  if (c.contractors && c.prices) return texts::kInfoContractorsPrices;
  if (c.contractors) return texts::kInfoContractors;
  if (c.articles) return texts::kInfoArticles;
  return texts::kInfoNothing;
}

}  // namespace travex::wizard
