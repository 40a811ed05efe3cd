// The field chooser's article procedures: the transfer list of ARTYKUL
// columns belongs to the import (module/import/article_transfer_list.hpp)
// and is named here too for LADUJKOLEJKEPOLARTYKULU, which reloads it; the
// transfer name of one article field is the chooser's own.
#pragma once

#include <string>
#include <string_view>

#include "module/import/article_transfer_list.hpp"

namespace travex::fieldchooser {

using import::ArticleTransferList;
using import::articleTransferList;
using import::loadArticleTransferList;

// POBIERZPOLEARTYKUTRANSFER: the transfer name of an article field, the
// first value of dbo.AP_Func_PodajPoleArtykulu(GLO_ID_FIRMY, name, 2) read
// with FUNCSQL; empty when there is none.
std::string articleFieldTransferName(std::string_view fieldName);

}  // namespace travex::fieldchooser
