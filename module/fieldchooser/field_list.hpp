// The field chooser's lists and rules, apart from its window: the entries
// of the chosen and the available list, the module-wide list of chosen
// fields that a confirmation fills (with the price and naming
// pseudo-fields turned into database function calls and the grouping
// columns moved to the front), the module-wide file name, the rule for a
// name chosen in the save dialog, and where the available fields of each
// kind of data come from.
//
// Where the available fields come from: the host's column catalogue
// (INFORMACJE_KOLUMNY), read for the tables of the kind, in the order of
// their columns, each field named by its column and given as alias +
// "." + column:
//   "Artykuł"                  ARTYKUL as art, then the eight pseudo-fields
//   "Kategoria asortymentowa"  KATEGORIA_ARTYKULU as kat
//   "Magazyn"                  MAGAZYN as mag
//   "Kontrahent"               KONTRAHENT as kon
//   "Klasyfikacja i Grupa"     GRUPA_KONTRAHENTA as GR, then
//                              KLASYFIKACJA_KONTRAHENTA as KLAS
// Each field's table is the kind's name, which the grouping reorder
// reads ("Kategoria asortymentowa", "Magazyn"). Another kind has no
// fields.
//
// The module-wide list and the file name exist once per calling thread,
// like every module-wide variable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/frame/status.hpp"

namespace travex::fieldchooser {

inline constexpr std::string_view kKindArticle = "Artykuł";
inline constexpr std::string_view kKindCategory = "Kategoria asortymentowa";
inline constexpr std::string_view kKindWarehouse = "Magazyn";
inline constexpr std::string_view kKindContractor = "Kontrahent";
inline constexpr std::string_view kKindGroups = "Klasyfikacja i Grupa";

// Lengths in characters.
inline constexpr std::size_t kFieldNameChars = 100;
inline constexpr std::size_t kFieldTableChars = 50;
inline constexpr std::size_t kFieldExpressionChars = 200;
inline constexpr std::size_t kColumnChars = 199;
inline constexpr std::size_t kTableChars = 49;
inline constexpr std::size_t kExpressionChars = 199;
inline constexpr std::size_t kFileNameChars = 260;

// An entry of the window's lists (the chosen list shows name and table,
// the available list the name).
struct FieldEntry {
  std::string name;
  std::string table;
  std::string expression;
  bool operator==(const FieldEntry&) const = default;
};

// An entry of the module-wide chosen-field list.
struct ChosenField {
  std::string column;
  std::string table;
  std::string expression;
  bool operator==(const ChosenField&) const = default;
};

// The calling thread's module-wide chosen-field list and file name.
std::vector<ChosenField>& chosenFields();
std::string& chosenFileName();

// The database function call that stands for a pseudo-field
// ("art.CenaNettoSprzedazyWybrana" and the seven others, as written);
// empty for any other expression.
std::string_view pseudoFieldExpression(std::string_view expression);

// One chosen entry as the module-wide list holds it: the column is the
// expression without its table alias (what follows the first "."), its
// first 32 characters, blanks trimmed; a pseudo-field's expression becomes
// its function call, any other is trimmed; the table is copied.
ChosenField chosenField(const FieldEntry& entry);

// Moves the grouping columns to the front, one pass after another, each
// taking its entries to position 1 in the order they stood: every entry of
// the table "Kategoria asortymentowa"; the first with the column
// NAZWA_KATEGORII; every entry of the table "Magazyn"; the first with the
// column SYMBOL; the first with the column NAZWA_MAGAZYNU; the first with
// the expression GR.NAZWA; the first with KLAS.NAZWA (all without regard
// to case). The entries of a later pass end up before those of an earlier
// one.
void moveGroupingFirst(std::vector<ChosenField>& fields);

// Confirming: the module-wide list becomes the chosen entries, in order,
// with the grouping columns moved to the front.
void confirmChosenFields(const std::vector<FieldEntry>& entries);

// The file name after the save dialog gave `chosen`: the previous name
// when chosen is empty or only ".xml" (any case) or would not fit in
// kFileNameChars; else chosen, with ".xml" added unless it ends with it in
// any case.
std::string xmlFileName(std::string_view chosen, std::string_view previous);

// The kinds the "Kartoteka" list offers for a kind: the five for
// "Artykuł", else the kind alone.
std::vector<std::string> chooserKinds(std::string_view kind);

// The available fields of a kind (see the top of this file).
Result<std::vector<FieldEntry>> availableFields(std::string_view kind);

}  // namespace travex::fieldchooser
