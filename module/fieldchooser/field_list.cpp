/*
 * Supplies the entries a chooser offers and turns the picked ones into the list kept per thread.
 * availableFields reads column names for the tables of a kind and gives each an alias-qualified
 * expression; for articles it adds placeholders from kPseudoFields. confirmChosenFields later
 * converts each entry with chosenField, where placeholders become function calls, and then
 * reorders the result with moveGroupingFirst. The alias written in the first step is what the
 * later steps cut off or match on, so tablesOf, kPseudoFields and the reorder have to agree on it.
 */
#include "module/fieldchooser/field_list.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "module/frame/host_runtime.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/sql_runner.hpp"
#include "module/kernel/sql_text.hpp"

namespace travex::fieldchooser {
namespace {

constexpr std::size_t kColumnSourceChars = 32;

// Both views refer to string literals, so a view handed out by pseudoFieldExpression stays valid
// for the whole run.
struct PseudoField {
  std::string_view field;
  std::string_view expression;
};

// The calls take their arguments from the alias art, the one tablesOf gives the article table,
// even for the two ind fields. The array size must match the rows: a missing row would leave an
// empty entry that availableFields offers as a nameless field.
constexpr std::array<PseudoField, 8> kPseudoFields{{
    {"art.CenaNettoSprzedazyDomyslna",
     "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, art.IdCenyDomyslnej,'Netto')"},
    {"art.CenaBruttoSprzedazyDomyslna",
     "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, art.IdCenyDomyslnej,'Brutto')"},
    {"art.CenaNettoSprzedazyWybrana", "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, 1,'Netto')"},
    {"art.CenaBruttoSprzedazyWybrana", "dbo.JL_Func_PobierzCeneSprzedazy(art.IdArtykulu, 1,'Brutto')"},
    {"art.CenaNettoSprzedazyIndywidualna",
     "dbo.JL_Func_PobierzCenaKontrahenta(art.IdArtykulu, 1,0,art.IdKategorii,'Netto')"},
    {"art.CenaBruttoSprzedazyIndywidualna",
     "dbo.JL_Func_PobierzCenaKontrahenta(art.IdArtykulu, 1,0,art.IdKategorii,'Brutto')"},
    {"ind.NazwaIndywidualna", "dbo.JL_Func_PobierzNazweArtykuluIndywidualna(art.IdArtykulu, 6,2)"},
    {"ind.NrKatalogowyIndywidualny", "dbo.JL_Func_PobierzIndeksArtykuluIndywidualny(art.IdArtykulu, 6,2)"},
}};

// A table of a kind and the alias its fields are written with.
struct KindTable {
  SqlName table;
  std::string_view alias;
};

// The kind must match exactly, case included. An unknown kind gives no tables, so availableFields
// returns an empty list and not an error.
std::vector<KindTable> tablesOf(std::string_view kind) {
  if (kind == kKindArticle) return {{"ARTYKUL", "art"}};
  if (kind == kKindCategory) return {{"KATEGORIA_ARTYKULU", "kat"}};
  if (kind == kKindWarehouse) return {{"MAGAZYN", "mag"}};
  if (kind == kKindContractor) return {{"KONTRAHENT", "kon"}};
  if (kind == kKindGroups) return {{"GRUPA_KONTRAHENTA", "GR"}, {"KLASYFIKACJA_KONTRAHENTA", "KLAS"}};
  return {};
}

// "GR.NAZWA" gives "NAZWA"; text without a dot comes back whole.
std::string withoutAlias(std::string_view expression) {
  const std::size_t dot = expression.find('.');
  return std::string(dot == std::string_view::npos ? expression : expression.substr(dot + 1));
}

// Only value is converted, so upperName must already be in upper case.
bool sameUpper(std::string_view value, std::string_view upperName) {
  return text::upper(text::trim(value)) == upperName;
}

// Moves the matching entries (every one, or the first only) to the front,
// keeping their order.
void toFront(std::vector<ChosenField>& fields, const std::function<bool(const ChosenField&)>& matches,
             bool everyOne) {
  std::vector<ChosenField> front;
  std::vector<ChosenField> rest;
  for (ChosenField& f : fields) {
    // With everyOne false, the test stops calling matches once front holds an entry, and later
    // matches stay in place: A, m1, B, m2 becomes m1, A, B, m2.
    if ((everyOne || front.empty()) && matches(f)) {
      front.push_back(std::move(f));
    } else {
      rest.push_back(std::move(f));
    }
  }
  fields = std::move(front);
  for (ChosenField& f : rest) fields.push_back(std::move(f));
}

}  // namespace

// The reference stays valid until the calling thread ends; another thread gets a list of its own.
std::vector<ChosenField>& chosenFields() {
  thread_local std::vector<ChosenField> fields;
  return fields;
}

std::string& chosenFileName() {
  thread_local std::string name;
  return name;
}

std::string_view pseudoFieldExpression(std::string_view expression) {
  for (const PseudoField& p : kPseudoFields) {
    if (p.field == expression) return p.expression;
  }
  return {};
}

ChosenField chosenField(const FieldEntry& entry) {
  ChosenField out;
  // Leading blanks go first and the cut to 32 counts from after the alias. The longest placeholder
  // name, CenaBruttoSprzedazyIndywidualna, has 31 characters and passes whole; a longer column
  // name is cut here but stays complete in the expression.
  out.column =
      text::left(text::trim(text::left(withoutAlias(text::trimStart(entry.expression)), kColumnSourceChars)),
                 kColumnChars);
  const std::string expression = text::trim(entry.expression);
  // The lookup needs the trimmed text because it compares exactly. The column above still comes
  // from the placeholder, not from the function call.
  const std::string_view function = pseudoFieldExpression(expression);
  out.expression = text::left(function.empty() ? expression : function, kExpressionChars);
  out.table = text::left(entry.table, kTableChars);
  return out;
}

void moveGroupingFirst(std::vector<ChosenField>& fields) {
  auto table = [](std::string_view name) {
    return [name](const ChosenField& f) { return sameUpper(f.table, name); };
  };
  auto column = [](std::string_view name) {
    return [name](const ChosenField& f) { return sameUpper(f.column, name); };
  };
  auto expression = [](std::string_view name) {
    return [name](const ChosenField& f) { return sameUpper(f.expression, name); };
  };
  // Each pass puts its entries before all earlier ones, so the calls run from least to most
  // important. An article field, a category field, NAZWA_KATEGORII, SYMBOL and NAZWA_MAGAZYNU end
  // as NAZWA_MAGAZYNU, SYMBOL, NAZWA_KATEGORII, the category field, the article field.
  toFront(fields, table("KATEGORIA ASORTYMENTOWA"), true);
  toFront(fields, column("NAZWA_KATEGORII"), false);
  toFront(fields, table("MAGAZYN"), true);
  // Column passes do not look at the table; since warehouse entries were just moved to the front,
  // theirs is found first if there is one.
  toFront(fields, column("SYMBOL"), false);
  toFront(fields, column("NAZWA_MAGAZYNU"), false);
  toFront(fields, expression("GR.NAZWA"), false);
  toFront(fields, expression("KLAS.NAZWA"), false);
}

void confirmChosenFields(const std::vector<FieldEntry>& entries) {
  std::vector<ChosenField>& fields = chosenFields();
  fields.clear();
  for (const FieldEntry& e : entries) fields.push_back(chosenField(e));
  moveGroupingFirst(fields);
}

std::string xmlFileName(std::string_view chosen, std::string_view previous) {
  const std::string name = text::trim(chosen);
  if (name.empty() || text::equalsIgnoreCase(name, ".xml")) return std::string(previous);
  const std::size_t n = text::length(name);
  // The length test also keeps n - 4 from wrapping below zero. "raport" becomes "raport.xml",
  // while "raport.XML" is kept as it is.
  const bool hasExtension = n >= 4 && text::equalsIgnoreCase(text::mid(name, n - 4), ".xml");
  std::string out = hasExtension ? name : name + ".xml";
  // Checked after the extension is added: 256 characters plus ".xml" just fit into 260, one more
  // gives the previous name.
  if (text::length(out) > kFileNameChars) return std::string(previous);
  return out;
}

std::vector<std::string> chooserKinds(std::string_view kind) {
  if (kind == kKindArticle) {
    return {std::string(kKindArticle), std::string(kKindCategory), std::string(kKindWarehouse),
            std::string(kKindContractor), std::string(kKindGroups)};
  }
  return {std::string(kind)};
}

Result<std::vector<FieldEntry>> availableFields(std::string_view kind) {
  std::vector<FieldEntry> fields;
  const std::string table = text::left(kind, kFieldTableChars);
  for (const KindTable& t : tablesOf(kind)) {
    auto cursor = sql::query(hostRuntime().gateway(), "SELECT name FROM INFORMACJE_KOLUMNY WHERE Expr1=" +
                                                          Sql::quoted(t.table.text()) + " ORDER BY colid");
    if (!cursor) return cursor.status();
    SqlRow row;
    while ((*cursor)->next(row)) {
      // NULL and blank column names are left out.
      if (row.empty() || !row[0]) continue;
      const std::string name = text::trim(*row[0]);
      if (name.empty()) continue;
      // The expression is built from the full trimmed name, not from the one cut for display.
      fields.push_back(
          FieldEntry{.name = text::left(name, kFieldNameChars),
                     .table = table,
                     .expression = text::left(std::string(t.alias) + "." + name, kFieldExpressionChars)});
    }
    // The loop ends without telling the last row from a failure, so the status is read afterwards;
    // an error discards the fields collected so far.
    if (Status st = (*cursor)->status(); !st) return st;
  }
  if (kind == kKindArticle) {
    for (const PseudoField& p : kPseudoFields) {
      // The entry keeps the placeholder as its expression; chosenField puts in the function call
      // on confirmation.
      fields.push_back(
          FieldEntry{.name = withoutAlias(p.field), .table = table, .expression = std::string(p.field)});
    }
  }
  return fields;
}

}  // namespace travex::fieldchooser
