/*
 * Validates an exchange file without touching the database. Lines given to feed() go to the
 * parser, which calls back into this class for modules, tables, row counts and errors; the
 * callbacks compare the structure with the lists from driver_modules and write the findings to the
 * log. The first failure ends the check, and later lines and callbacks are ignored. finish() must
 * be called after the last line, since some errors show only there.
 */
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

// The parser gets *this as its receiver, so the object must stay at one address.
FileCheck::FileCheck(ImportLog& log) : log_(log), parser_(*this) {
  log_.line("Sprawdzanie poprawnosci pliku importu");
}

// Sets both flags: over_ alone means the check ended without a fault, and invalid_ marks the file
// as refused.
void FileCheck::fail(std::string_view text) {
  log_.line(text);
  invalid_ = true;
  over_ = true;
}

void FileCheck::feed(std::string_view line, int n) {
  if (over_) return;
  parser_.feed(line, n);
}

void FileCheck::finish(int n) {
  if (over_) return;
  // May still report errors, such as a missing end tag, through onError(), so it has to run before
  // over_ is set.
  parser_.finish(n);
  over_ = true;
}

void FileCheck::onModuleBegin(std::string_view name, int n) {
  if (over_) return;
  std::optional<ModuleInfo> module = moduleByName(name);
  if (!module) return fail(lineNo(n) + ". Nieznany modul " + std::string(name));
  // Refuses a repeated module as well as a wrong order: CENY (1) after ARTYKULY (2) fails, and so
  // does a second CENY.
  if (module->order <= lastOrder_) {
    return fail(lineNo(n) + ". Nieprawidlowa kolejnosc modulow: " + std::string(name));
  }
  lastOrder_ = module->order;
  lastModule_ = std::string(module->name);
  // Uses the modules seen so far; the flags are updated below and so count only for later modules.
  expected_ = moduleTableList(module->module, articlesVariant(contractorsSeen_, pricesSeen_));
  sectionIndex_ = 0;
  if (module->module == ImportModule::Contractors) contractorsSeen_ = true;
  if (module->module == ImportModule::Prices) pricesSeen_ = true;
}

void FileCheck::onModuleEnd(int n) {
  if (over_) return;
  // Unknown tables count as well, so the total must match even when some sections will be skipped.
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
  // A table of the module's list must stand at its own place; a name that
  // is none of them is read and skipped by the import.
  bool known = false;
  for (std::string_view t : expected_) known = known || t == name;
  if (known && expected_[sectionIndex_] != name) {
    return fail(lineNo(n) + ". Tabela " + table + " w module " + lastModule_ + " zamiast " +
                std::string(expected_[sectionIndex_]));
  }
  ++sectionIndex_;
}

void FileCheck::onRowCount(std::uint64_t count, int /*n*/) {
  // Appended in file order, which lets the driver address the counts by a running section index.
  if (!over_) counts_.push_back(count);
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
  // There is no default, so a new ParseErrorKind needs its own case here; without one the error
  // would not mark the file invalid.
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
      // The line holds only an end tag, so the name comes from the last accepted module.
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
      // A structural tag inside the row means it broke off before its values were complete;
      // otherwise the row has the wrong number of values, and both counts are logged.
      if (endsRowEarly(e.text)) return fail(at + ". Niekompletny rekord nr " + row + " tabeli " + table);
      return fail(at + ". Rekord nr " + row + " tabeli " + table + " ma " + std::to_string(parser_.blocks()) +
                  " wartosci zamiast " + std::to_string(parser_.columnCount()));
    }
    case Kind::UnfinishedTable:
      return fail(at + ". Niekompletna tabela " + table);
    case Kind::UnclosedModule:
      return fail(at + " Blad w znacznikach poczatku i konca modulu " + lastModule_);
    case Kind::MissingEnd:
      return fail("Brak znacznika konca eksportu </ED>");
    case Kind::NoModules:
      return fail("Brak modulow w pliku importu");
  }
}

}  // namespace travex::import
