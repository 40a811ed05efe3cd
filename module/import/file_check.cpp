#include "module/import/file_check.hpp"

#include "module/exchange/exchange_format.hpp"

namespace travex::import {
namespace {

bool holds(std::string_view line, std::string_view tag) { return line.find(tag) != std::string_view::npos; }

std::string lineNo(int n) { return "Linia nr " + std::to_string(n); }

}  // namespace

FileCheck::FileCheck(ImportLog& log) : log_(log) { log_.line("Sprawdzanie poprawnosci pliku importu"); }

void FileCheck::fail(std::string text) {
  log_.line(text);
  invalid_ = true;
  over_ = true;
}

bool FileCheck::misplacedInSection(std::string_view line) const {
  using namespace exchange;
  return holds(line, kTagStart) || holds(line, kTagStartEnd) || holds(line, kTagModule) ||
         holds(line, kTagModuleEnd) || holds(line, kTagTable) || holds(line, kTagHeader);
}

void FileCheck::feed(std::string_view line, int n) {
  using namespace exchange;
  if (over_) return;
  switch (state_) {
    case State::Outside:
      break;
    case State::SectionLine:
      if (holds(line, kTagColumns)) {
        columns_ = 0;
        state_ = State::Header;
        // The header may end on its first line.
      } else {
        if (misplacedInSection(line) || holds(line, kTagTableEnd) || holds(line, kTagTypes)) {
          fail(lineNo(n) + ". Brak naglowka kolumn tabeli " + table_);
        }
        return;
      }
      [[fallthrough]];
    case State::Header: {
      if (misplacedInSection(line)) return fail(lineNo(n) + ". Blad w naglowku kolumn tabeli " + table_);
      std::string_view body = line;
      if (std::size_t at = body.find(kTagColumns); at != std::string_view::npos) body = body.substr(at + 4);
      bool last = false;
      if (std::size_t at = body.find(kTagColumnsEnd); at != std::string_view::npos) {
        body = body.substr(0, at);
        last = true;
      }
      for (char c : body) columns_ += c == ',' ? 1 : 0;
      if (last) {
        ++columns_;  // the last name has no comma
        state_ = State::Types;
      }
      return;
    }
    case State::Types:
      if (holds(line, kTagTypes)) {
        if (!parseColumnTypes(line, n, columns_)) {
          return fail(lineNo(n) + ". Nieprawidlowa linia typow kolumn tabeli " + table_);
        }
        state_ = State::Count;
      } else if (misplacedInSection(line) || holds(line, kTagCount) || holds(line, kTagTableEnd) ||
                 holds(line, kTagRow)) {
        fail(lineNo(n) + ". Brak linii typow kolumn tabeli " + table_);
      }
      return;
    case State::Count:
      if (holds(line, kTagCount)) {
        auto count = parseRowCount(line, n);
        if (!count) return fail(lineNo(n) + ". Nieprawidlowa liczba rekordow tabeli " + table_);
        declared_ = *count;
        counts_.push_back(declared_);
        rows_ = 0;
        state_ = State::Rows;
      } else if (misplacedInSection(line) || holds(line, kTagTableEnd) || holds(line, kTagRow)) {
        fail(lineNo(n) + ". Brak liczby rekordow tabeli " + table_);
      }
      return;
    case State::Rows:
      if (holds(line, kTagRow)) {
        ++rows_;
        blocks_.reset();
        state_ = State::InRow;
      } else if (holds(line, kTagTableEnd)) {
        endSection(n);
      } else if (misplacedInSection(line) || holds(line, kTagValue) || holds(line, kTagValueEnd)) {
        fail(lineNo(n) + ". Blad w znacznikach tabeli " + table_);
      }
      return;
    case State::InRow:
      if (misplacedInSection(line) || holds(line, kTagTableEnd) || holds(line, kTagRow)) {
        return fail(lineNo(n) + ". Niekompletny rekord nr " + std::to_string(rows_) + " tabeli " + table_);
      }
      if (blocks_.feed(line)) {
        if (!blocks_.matches(columns_)) {
          return fail(lineNo(n) + ". Rekord nr " + std::to_string(rows_) + " tabeli " + table_ + " ma " +
                      std::to_string(blocks_.blocks()) + " wartosci zamiast " + std::to_string(columns_));
        }
        state_ = State::Rows;
      }
      return;
  }

  // Outside a table section.
  if (holds(line, kTagTable)) return onSectionLine(line, n);
  if (holds(line, kTagStartEnd)) {
    if (!exportOpen_) return fail(lineNo(n) + " . Blad w znacznikach poczatku i konca eksportu <ED>");
    exportOpen_ = false;
    return;
  }
  if (holds(line, kTagStart)) {
    if (exportOpen_ || exportSeen_) {
      return fail(lineNo(n) + " . Blad w znacznikach poczatku i konca eksportu <ED>");
    }
    exportOpen_ = true;
    exportSeen_ = true;
    return;
  }
  if (holds(line, kTagModuleEnd)) {
    if (!moduleOpen_) return fail(lineNo(n) + ". Blad w znacznikach poczatku i konca modulu " + lastModule_);
    if (sectionIndex_ != expected_.size()) {
      return fail(lineNo(n) + ". Modul " + lastModule_ + " zawiera " + std::to_string(sectionIndex_) +
                  " tabel zamiast " + std::to_string(expected_.size()));
    }
    moduleOpen_ = false;
    return;
  }
  if (holds(line, kTagModule)) return onModuleLine(line, n);
  if (holds(line, kTagRow) || holds(line, kTagTypes) || holds(line, kTagCount) || holds(line, kTagColumns) ||
      holds(line, kTagTableEnd) || holds(line, kTagValue)) {
    fail(lineNo(n) + ". Znacznik poza sekcja tabeli");
  }
}

void FileCheck::onModuleLine(std::string_view line, int n) {
  auto parsed = exchange::parseModuleLine(line, n);
  std::string name = parsed ? *parsed : std::string(line.substr(0, 40));
  if (moduleOpen_) return fail(lineNo(n) + " .Blad w znacznikach poczatku i konca modulu  " + name);
  if (!exportOpen_) return fail(lineNo(n) + ". Modul " + name + " poza eksportem <ED>");
  if (!parsed) return fail(lineNo(n) + ". Nieprawidlowa linia modulu");
  std::optional<ModuleInfo> module = moduleByName(name);
  if (!module) return fail(lineNo(n) + ". Nieznany modul " + name);
  if (module->order <= lastOrder_) return fail(lineNo(n) + ". Nieprawidlowa kolejnosc modulow: " + name);
  lastOrder_ = module->order;
  moduleOpen_ = true;
  lastModule_ = std::string(module->name);
  expected_ = moduleTableList(module->module, articlesVariant(contractorsSeen_, pricesSeen_));
  sectionIndex_ = 0;
  if (module->module == ImportModule::Contractors) contractorsSeen_ = true;
  if (module->module == ImportModule::Prices) pricesSeen_ = true;
}

void FileCheck::onSectionLine(std::string_view line, int n) {
  auto parsed = exchange::parseTableLine(line, n);
  if (!parsed) return fail(lineNo(n) + ". Nieprawidlowa linia tabeli");
  table_ = *parsed;
  if (!moduleOpen_) return fail(lineNo(n) + ". Tabela " + table_ + " poza modulem");
  if (sectionIndex_ >= expected_.size()) {
    return fail(lineNo(n) + ". Nadmiarowa tabela " + table_ + " w module " + lastModule_);
  }
  // A table of the module's list must stand at its own place; a name that
  // is none of them is read and skipped by the import.
  bool known = false;
  for (std::string_view t : expected_) known = known || t == table_;
  if (known && expected_[sectionIndex_] != table_) {
    return fail(lineNo(n) + ". Tabela " + table_ + " w module " + lastModule_ + " zamiast " +
                std::string(expected_[sectionIndex_]));
  }
  ++sectionIndex_;
  state_ = State::SectionLine;
}

void FileCheck::endSection(int n) {
  (void)n;
  if (rows_ != declared_) {
    return fail("Zadeklarowana liczba rekordow dla " + table_ + " rozna od liczby rekordow w pliku");
  }
  log_.line("Zadeklarowana liczba rekordow dla " + table_ + " zgodna z liczba rekordow w pliku");
  state_ = State::Outside;
}

void FileCheck::finish(int n) {
  if (over_) return;
  over_ = true;
  if (state_ != State::Outside) return fail(lineNo(n) + ". Niekompletna tabela " + table_);
  if (moduleOpen_) return fail(lineNo(n) + " Blad w znacznikach poczatku i konca modulu " + lastModule_);
  if (exportOpen_ || !exportSeen_) return fail("Brak znacznika konca eksportu </ED>");
  if (lastOrder_ < 0) return fail("Brak modulow w pliku importu");
  log_.line("Znaczniki <HM></HM> poprawne");
  log_.line("Znaczniki <ED></ED> poprawne");
}

}  // namespace travex::import
