#include "module/fieldchooser/article_fields.hpp"

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/sql_literal.hpp"
#include "module/frame/text.hpp"

namespace travex::fieldchooser {

std::string articleFieldTransferName(std::string_view fieldName) {
  // The name comes from the caller: it enters the statement as a literal.
  return hostRuntime().funcSql("select dbo.AP_Func_PodajPoleArtykulu(" + idText(session().GLO_ID_FIRMY) +
                               "," + sqlText(text::trimEnd(fieldName)) + ",2)");
}

}  // namespace travex::fieldchooser
