#include "module/fieldchooser/article_fields.hpp"

#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::fieldchooser {

std::string articleFieldTransferName(std::string_view fieldName) {
  // The name comes from the caller: it enters the statement as a literal.
  return sql::funcSql("select dbo.AP_Func_PodajPoleArtykulu(" + SqlId::ofHost(session().GLO_ID_FIRMY) + "," +
                      Sql::quoted(text::trimEnd(fieldName)) + ",2)");
}

}  // namespace travex::fieldchooser
