/*
 * Keeps the sorted column names of the calling thread and refills them from the database. add and
 * contains pass names through the same normalize, so both sides of a lookup have one form. Load
 * the list before asking it; until then contains finds nothing.
 */
#include "module/import/article_transfer_list.hpp"

#include <algorithm>

#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/sql_literal.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {

std::string ArticleTransferList::normalize(std::string_view name) {
  // Blanks go before the cut, so they do not use up the 50 characters.
  return text::left(text::upper(text::trimEnd(name)), 50);
}

void ArticleTransferList::add(std::string_view name) {
  std::string n = normalize(name);
  // Finds the insert position that keeps the order binary_search relies on.
  auto it = std::lower_bound(names_.begin(), names_.end(), n);
  if (it != names_.end() && *it == n) return;
  names_.insert(it, std::move(n));
}

bool ArticleTransferList::contains(std::string_view column) const {
  return std::binary_search(names_.begin(), names_.end(), normalize(column));
}

ArticleTransferList& articleTransferList() {
  thread_local ArticleTransferList list;
  return list;
}

Status loadArticleTransferList() {
  ArticleTransferList& list = articleTransferList();
  list.clear();
  auto cursor =
      sql::query(hostRuntime().gateway(), "select nazwa from ARTYKUL_POLA_IE with (nolock) where id_firmy=" +
                                              SqlId::ofHost(session().GLO_ID_FIRMY) + " and import=1");
  if (!cursor) return cursor.status();
  SqlRow row;
  while ((*cursor)->next(row)) {
    // Rows with a null name are skipped.
    if (!row.empty() && row[0]) list.add(*row[0]);
  }
  // The loop also ends on an error, so names already read are dropped rather than left as a
  // partial list.
  if (!(*cursor)->status().isOk()) {
    list.clear();
    return (*cursor)->status();
  }
  return Status::ok();
}

}  // namespace travex::import
