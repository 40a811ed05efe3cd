/*
 * Reads the export scope from the session and turns the wizard's options into header module names
 * or the first rule they break; nothing here changes the options.
 */
#include "module/exchange/export_options.hpp"

#include "module/frame/session.hpp"

namespace travex::exchange {

ExportScope sessionScope() {
  const Session& s = session();
  return ExportScope{.company = s.GLO_ID_FIRMY, .warehouse = s.GLO_ID_MAGAZYNU, .user = s.GLO_ID_UZYTKOWNIKA};
}

std::vector<std::string> headerModuleNames(const ExportOptions& options) {
  std::vector<std::string> names;
  if (options.contractors) names.emplace_back("KONTRAHENT");
  if (options.prices) names.emplace_back("CENY");
  if (options.articles) names.emplace_back("ARTYKULY");
  if (options.decrees) names.emplace_back("DEKRETY");
  return names;
}

// Tests run from general to special and the first failure returns, so decrees with articles and no
// other option gives the "alone" message. A whole-company choice beside decrees alone fails at the
// articles rule, since decrees exclude articles.
Status checkWizardOptions(const ExportOptions& o) {
  if (!o.contractors && !o.prices && !o.articles && !o.decrees) return Status::error("no module chosen");
  // Matches exportPlan, which adds the CENY section only inside its contractors branch.
  if (o.prices && !o.contractors) return Status::error("prices (ceny) can only be exported with contractors");
  if (o.decrees && (o.contractors || o.prices || o.articles)) {
    return Status::error("decrees (dekrety) can only be exported alone");
  }
  if (o.wholeCompany && !o.articles) {
    return Status::error("all warehouses can only be chosen with articles (artykuly)");
  }
  if (o.markedContractors && !o.contractors) {
    return Status::error("marked contractors need the contractors module (kontrahent)");
  }
  if (o.markedArticles && !o.articles) {
    return Status::error("marked articles need the articles module (artykuly)");
  }
  return Status::ok();
}

}  // namespace travex::exchange
