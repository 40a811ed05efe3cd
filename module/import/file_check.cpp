#include "module/import/file_check.hpp"

#include "module/exchange/exchange_format.hpp"

namespace travex::import {
namespace {

std::string lineNo(int n) { return "Linia nr " + std::to_string(n); }

// The tags that cannot stand inside a row: the row was cut short.
bool endsRowEarly(std::string_view line) {
  using namespace exchange;
  for (std::string_view tag :
       {kTagStart, kTagStartEnd, kTagModule, kTagModuleEnd, kTagTable, kTagHeader, kTagTableEnd, kTagRow}) {
    if (holds(line, tag)) return true;
  }
  return false;
}

}  // namespace

FileCheck::FileCheck(ImportLog& log) : log_(log), parser_(*this) {
  log_.line("Sprawdzanie poprawnosci pliku importu");
}

void FileCheck::fail(std::string_view text) {
  log_.line(text);
  invalid_ = true;
  over_ = true;
}

void FileCheck::feed(std::string_view line, int n, bool cut) {
  if (over_) return;
  parser_.feed(line, n, cut);
}

void FileCheck::readFailed(const Status& status) {
  if (over_) return;
  fail(status.message());
}

void FileCheck::finish(int n) {
  if (over_) return;
  parser_.finish(n);
  over_ = true;
}

void FileCheck::onModuleBegin(std::string_view name, int n) {
  if (over_) return;
  std::optional<ModuleInfo> module = moduleByName(name);
  if (!module) return fail(lineNo(n) + ". Nieznany modul " + std::string(name));
  if (module->order <= lastOrder_) {
    return fail(lineNo(n) + ". Nieprawidlowa kolejnosc modulow: " + std::string(name));
  }
  lastOrder_ = module->order;
  lastModule_ = std::string(module->name);
  expected_ = moduleTableList(module->module, articlesVariant(contractorsSeen_, pricesSeen_));
  sectionIndex_ = 0;
  if (module->module == ImportModule::Contractors) contractorsSeen_ = true;
  if (module->module == ImportModule::Prices) pricesSeen_ = true;
}

void FileCheck::onModuleEnd(int n) {
  if (over_) return;
  if (sectionIndex_ != expected_.size()) {
    fail(lineNo(n) + ". Modul " + lastModule_ + " zawiera " + std::to_string(sectionIndex_) +
         " tabel zamiast " + std::to_string(expected_.size()));
  }
}

void FileCheck::onTableBegin(std::string_view name, int n) {
  if (over_) return;
  const std::string table(name);
  if (sectionIndex_ >= expected_.size()) {
    return fail(lineNo(n) + ". Nadmiarowa tabela " + table + " w module " + lastModule_);
  }
  // Every section must be the table of the module's list at its own place:
  // a damaged name would otherwise drop the section's rows without a word
  // and make the sections that depend on it fail row by row.
  bool known = false;
  for (std::string_view t : expected_) known = known || t == name;
  if (!known) {
    return fail(lineNo(n) + ". Nieznana tabela " + table + " w module " + lastModule_ + " zamiast " +
                std::string(expected_[sectionIndex_]));
  }
  if (expected_[sectionIndex_] != name) {
    return fail(lineNo(n) + ". Tabela " + table + " w module " + lastModule_ + " zamiast " +
                std::string(expected_[sectionIndex_]));
  }
  ++sectionIndex_;
}

void FileCheck::onColumns(std::vector<std::string>& names, int /*n*/) {
  if (!over_) names_ = names;
}

void FileCheck::onColumnTypes(std::string_view flags, int /*n*/) {
  if (!over_) flags_.assign(flags);
}

void FileCheck::onRowCount(std::uint64_t count, int n) {
  if (over_) return;
  counts_.push_back(count);
  // Columns matter only to the rows: an empty section is never held against the target.
  if (count == 0 || !columnCheck_) return;
  if (std::optional<std::string> why = columnCheck_(parser_.table(), names_, flags_)) {
    fail(lineNo(n) + ". " + *why);
  }
}

void FileCheck::onTableEnd(int /*n*/) {
  if (over_) return;
  log_.line("Zadeklarowana liczba rekordow dla " + parser_.table() + " zgodna z liczba rekordow w pliku");
}

void FileCheck::onFileEnd(int /*n*/) {
  if (over_) return;
  log_.line("Znaczniki <HM></HM> poprawne");
  log_.line("Znaczniki <ED></ED> poprawne");
}

void FileCheck::onError(const exchange::ParseError& e) {
  if (over_) return;
  using Kind = exchange::ParseErrorKind;
  const std::string at = lineNo(e.line);
  const std::string& table = parser_.table();
  // The module's name as far as the line gives it.
  auto moduleName = [&] {
    auto parsed = exchange::parseModuleLine(e.text, e.line);
    return parsed ? *parsed : std::string(std::string_view(e.text).substr(0, 40));
  };
  switch (e.kind) {
    case Kind::SecondStart:
    case Kind::EndWithoutStart:
      return fail(at + " . Blad w znacznikach poczatku i konca eksportu <ED>");
    case Kind::ModuleInModule:
      return fail(at + " .Blad w znacznikach poczatku i konca modulu  " + moduleName());
    case Kind::ModuleOutsideExport:
      return fail(at + ". Modul " + moduleName() + " poza eksportem <ED>");
    case Kind::BadModuleLine:
      return fail(at + ". Nieprawidlowa linia modulu");
    case Kind::ModuleEndWithoutModule:
      return fail(at + ". Blad w znacznikach poczatku i konca modulu " + lastModule_);
    case Kind::BadTableLine:
      return fail(at + ". Nieprawidlowa linia tabeli");
    case Kind::TableOutsideModule:
      return fail(at + ". Tabela " + table + " poza modulem");
    case Kind::TagOutsideSection:
      return fail(at + ". Znacznik poza sekcja tabeli");
    case Kind::BadHeaderGroup:
    case Kind::UnfinishedHeader:
      return fail(at + ". Blad w naglowku pliku");
    case Kind::MissingColumnHeader:
      return fail(at + ". Brak naglowka kolumn tabeli " + table);
    case Kind::BadColumnHeader:
      return fail(at + ". Blad w naglowku kolumn tabeli " + table);
    case Kind::MissingColumnTypes:
      return fail(at + ". Brak linii typow kolumn tabeli " + table);
    case Kind::BadColumnTypes:
      return fail(at + ". Nieprawidlowa linia typow kolumn tabeli " + table);
    case Kind::MissingRowCount:
      return fail(at + ". Brak liczby rekordow tabeli " + table);
    case Kind::BadRowCount:
      return fail(at + ". Nieprawidlowa liczba rekordow tabeli " + table);
    case Kind::RowCountDiffers:
      return fail("Zadeklarowana liczba rekordow dla " + table + " rozna od liczby rekordow w pliku");
    case Kind::BadSectionTag:
      return fail(at + ". Blad w znacznikach tabeli " + table);
    case Kind::BadRow: {
      const std::string row = std::to_string(parser_.row());
      if (endsRowEarly(e.text)) return fail(at + ". Niekompletny rekord nr " + row + " tabeli " + table);
      if (e.text == exchange::kTagRowEnd || parser_.blocks() > parser_.columnCount()) {
        return fail(at + ". Rekord nr " + row + " tabeli " + table + " ma " +
                    std::to_string(parser_.blocks()) + " wartosci zamiast " +
                    std::to_string(parser_.columnCount()));
      }
      // A damaged line inside the row: what was expected and what is there.
      std::string_view detail = e.status.message();
      if (const std::size_t colon = detail.find(": "); colon != std::string_view::npos) {
        detail.remove_prefix(colon + 2);
      }
      return fail(at + ". Rekord nr " + row + " tabeli " + table + ": " + std::string(detail));
    }
    case Kind::UnfinishedTable:
      return fail(at + ". Niekompletna tabela " + table);
    case Kind::UnclosedModule:
      return fail(at + " Blad w znacznikach poczatku i konca modulu " + lastModule_);
    case Kind::MissingEnd:
      return fail("Brak znacznika konca eksportu </ED>");
    case Kind::NoModules:
      return fail("Brak modulow w pliku importu");
    case Kind::BadLine:
      // The parser's text names the line, what it should be and what it is.
      return fail(e.status.message());
    case Kind::LineTooLong:
      return fail(at + ". Linia dluzsza niz " + std::to_string(exchange::kMaxLineChars) + " znakow");
  }
}

}  // namespace travex::import
