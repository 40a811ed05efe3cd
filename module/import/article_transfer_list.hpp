// The article transfer list: the ARTYKUL columns that an import may write
// into an existing article (ARTYKUL_POLA_IE rows of the company with import
// = 1). A module-wide list of the calling thread: unique upper-case names
// of up to 50 characters, kept sorted, looked up by name. The set-list
// builder of the imports consults it for the table ARTYKUL; the field
// chooser's exported procedure reloads it on the host's request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::import {

class ArticleTransferList {
 public:
  void clear() { names_.clear(); }
  // Trailing blanks removed, upper-cased, cut to 50 characters; a name
  // already held is not added again.
  void add(std::string_view name);
  // Whether the column (any case, trailing blanks ignored) is on the list.
  bool contains(std::string_view column) const;
  const std::vector<std::string>& names() const { return names_; }
  std::size_t size() const { return names_.size(); }

 private:
  static std::string normalize(std::string_view name);
  std::vector<std::string> names_;
};

// The calling thread's list.
ArticleTransferList& articleTransferList();

// LADUJKOLEJKEPOLARTYKULU: empties the list and reloads it with "select
// nazwa from ARTYKUL_POLA_IE with (nolock) where id_firmy=" GLO_ID_FIRMY
// " and import=1". Runs on its own result, so an open VAX result of the
// caller is left as it is. A failing statement leaves the list empty.
Status loadArticleTransferList();

}  // namespace travex::import
