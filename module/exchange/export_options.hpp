// The options of a master-data export, as the wizard sets them, and the
// session values its row selections are built from.
#pragma once

#include <string>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::exchange {

struct ExportOptions {
  bool contractors = false;  // the KONTRAHENT module
  bool prices = false;       // the CENY module; written only together with contractors
  bool articles = false;     // the ARTYKULY module
  bool decrees = false;      // the DEKRETY module
  // Rows of every warehouse of the company; off: warehouse-level tables are
  // limited to the current warehouse.
  bool wholeCompany = false;
  // Contractor-level tables limited to the user's marked contractors (usage
  // 120) and their payers.
  bool markedContractors = false;
  // Article-level tables limited to the user's marked articles (usage 102)
  // and the components of their products.
  bool markedArticles = false;
};

// Company, warehouse and selection session (the user) of the export.
struct ExportScope {
  double company = 0;
  double warehouse = 0;
  double user = 0;
};

// The scope of the calling thread's session (GLO_ID_FIRMY, GLO_ID_MAGAZYNU,
// GLO_ID_UZYTKOWNIKA).
ExportScope sessionScope();

// The module names for the header's module line, in file order: every
// module whose option is set (CENY too when contractors are off, although
// no CENY section is written then).
std::vector<std::string> headerModuleNames(const ExportOptions& options);

// Whether the wizard could have produced these options; the error names the
// first rule broken in one line. Rules: at least one module; prices only
// with contractors; decrees alone; whole company only with articles; marked
// contractors only with contractors; marked articles only with articles.
Status checkWizardOptions(const ExportOptions& options);

}  // namespace travex::exchange
