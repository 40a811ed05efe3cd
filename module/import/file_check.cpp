/*
 * Judges an exchange file line by line without keeping its rows. feed() hands each line to the
 * parser, which calls back into the private event handlers; these compare module names, section
 * names and section counts with what the open module must hold, and turn parse errors into log
 * lines. Faults all go through fail(), which marks the file invalid and, in the FirstError scope,
 * sets over_, after which feed() and finish() do nothing. Handlers pass their event to the
 * observer after their own check. A caller feeds the lines in order, then calls finish(), or
 * readFailed() when reading breaks off.
 */
#include "module/import/file_check.hpp"

#include <algorithm>

#include "module/exchange/exchange_format.hpp"

namespace travex::import {
namespace {

// The tags that cannot stand inside a row: the row was cut short.
bool endsRowEarly(std::string_view line) {
  using namespace exchange;
  // The row-end tag is left out on purpose of the result: a row closed too soon is reported by
  // checkError() as a wrong number of values, not as a cut row.
  for (std::string_view tag :
       {kTagStart, kTagStartEnd, kTagModule, kTagModuleEnd, kTagTable, kTagHeader, kTagTableEnd, kTagRow}) {
    if (holds(line, tag)) return true;
  }
  return false;
}

// "Linia nr N: oczekiwano ..." without its lead.
std::string withoutLead(std::string_view message) {
  // "Linia nr 12: oczekiwano X" becomes "oczekiwano X", since fail() writes its own lead. A text
  // without that lead, or with no colon and space in it, comes back unchanged.
  if (message.starts_with("Linia nr ")) {
    if (const std::size_t colon = message.find(": "); colon != std::string_view::npos) {
      message.remove_prefix(colon + 2);
    }
  }
  return std::string(message);
}

// Every table a document or order file may hold.
bool documentTable(std::string_view name) {
  using exchange::DocumentKind;
  // A name passes when any of the four kinds lists it; neither its place nor a repeat is looked at
  // here.
  for (DocumentKind kind : {DocumentKind::Documents, DocumentKind::Orders, DocumentKind::DocumentPositions,
                            DocumentKind::OrderPositions}) {
    for (const exchange::ExchangeTable& t : exchange::documentTables(kind)) {
      if (t.name == name) return true;
    }
  }
  return false;
}

}  // namespace

// The parser's error mode is read from options_, not from the parameter, which has been moved from
// by then. Members are initialised in the order of their declaration, so options_ must stay
// declared before parser_. The log is only pointed to and has to outlive the check.
FileCheck::FileCheck(ImportLog* log, FileCheckOptions options)
    : log_(log),
      options_(std::move(options)),
      parser_(
          *this, exchange::ParseFrom::File, exchange::kMaxValueChars,
          options_.scope == CheckScope::EveryError ? exchange::OnError::Resync : exchange::OnError::Stop) {
  info("Sprawdzanie poprawnosci pliku importu");
}

void FileCheck::info(std::string_view text) {
  if (log_ != nullptr) log_->line(text);
}

void FileCheck::fail(int n, std::string_view lead, std::string text, std::string detail) {
  std::string logLine;
  if (!lead.empty()) {
    logLine = "Linia nr " + std::to_string(n);
    logLine += lead;
  }
  logLine += text;
  info(logLine);
  invalid_ = true;
  ++errors_;
  if (options_.scope == CheckScope::FirstError) over_ = true;
  if (options_.onFinding) {
    CheckFinding f;
    f.line = n;
    if (parser_.moduleOpen() && modules_ > 0) f.module = lastModule_;
    if (parser_.inTable()) f.table = parser_.table();
    // text and detail are moved out only here, after the log line has been built from text;
    // neither may be used below this point.
    f.text = std::move(text);
    f.detail = std::move(detail);
    f.logLine = std::move(logLine);
    options_.onFinding(f);
  }
}

void FileCheck::feed(std::string_view line, int n, bool cut) {
  if (over_) return;
  parser_.feed(line, n, cut);
}

void FileCheck::readFailed(const Status& status) {
  if (over_) return;
  // The empty lead keeps the meaningless line number 0 out of the log line.
  fail(0, {}, status.message());
  // Set in both scopes: with the rest of the file unread, a later finish() would only add faults
  // about missing ends.
  over_ = true;
}

void FileCheck::lineFault(int n, std::string_view text) {
  if (over_) return;
  fail(n, ": ", std::string(text));
}

void FileCheck::finish(int n) {
  if (over_) return;
  // over_ is set after this call, not before: the parser raises its end-of-file errors and
  // onFileEnd() from here, and the handlers ignore their checks once over_ is true.
  parser_.finish(n);
  over_ = true;
}

void FileCheck::onHeaderLine(std::string_view line, int n) {
  // Both marks are collected over all header lines and used only when the module line comes. The
  // short one alone changes nothing: it just picks the section count once internetFormat_ is set
  // too.
  if (exchange::holds(line, exchange::kShortInternetOrderFormat)) shortInternetFormat_ = true;
  if (exchange::holds(line, exchange::kInternetOrderFormat)) internetFormat_ = true;
  if (options_.observer != nullptr) options_.observer->onHeaderLine(line, n);
}

void FileCheck::expectDocumentTables(exchange::DocumentKind kind) {
  expected_.clear();
  anyKnownTable_ = false;
  if (kind == exchange::DocumentKind::Orders && internetFormat_) {
    // expected_ stays empty in this mode, so checkTableBegin() must take its anyKnownTable_ branch
    // before it indexes the list. In the other modes expectedCount_ equals expected_.size().
    anyKnownTable_ = true;
    expectedCount_ =
        shortInternetFormat_ ? exchange::kShortInternetOrderSections : exchange::kInternetOrderSections;
    return;
  }
  for (const exchange::ExchangeTable& t : exchange::documentTables(kind)) expected_.push_back(t.name);
  expectedCount_ = expected_.size();
}

// Whether the module may stand here; sets what its sections must be.
bool FileCheck::moduleAllowed(std::string_view name, int n) {
  const std::string module(name);
  // Relies on checkModuleBegin() having counted this module already.
  const bool first = modules_ == 1;
  std::optional<exchange::DocumentKind> kind = exchange::documentKindByModule(name);
  // With FileContent::Any the first module decides by its name, and later ones follow documents(),
  // which is true only if that first module set documentKind_. A second module in a document file
  // is thus refused as surplus even if its name is a master-data one.
  const bool wantDocuments =
      options_.content == FileContent::Documents ||
      (options_.content == FileContent::Any && (first ? kind.has_value() : documents()));
  if (wantDocuments) {
    if (!kind) {
      fail(n, ". ", "Nieznany modul " + module);
      return false;
    }
    if (!first) {
      fail(n, ". ", "Nadmiarowy modul " + module + " w pliku dokumentow");
      return false;
    }
    documentKind_ = kind;
    expectDocumentTables(*kind);
    return true;
  }
  std::optional<ModuleInfo> info = moduleByName(name);
  if (!info) {
    fail(n, ". ", "Nieznany modul " + module);
    return false;
  }
  // "Not greater" catches a repeated module as well as one out of order; lastOrder_ starts at -1,
  // so a first module of order 0 passes.
  if (info->order <= lastOrder_) {
    fail(n, ". ", "Nieprawidlowa kolejnosc modulow: " + module);
    if (options_.scope == CheckScope::FirstError) return false;
  }
  // Also reached after an order error in the EveryError scope: the next module is then compared
  // with this one, and this one's sections are still checked.
  lastOrder_ = info->order;
  anyKnownTable_ = false;
  // The variant comes from the modules before this one: ARTYKULY after KONTRAHENT but without CENY
  // gives variant 2, so ten sections are expected.
  expected_ = moduleTableList(info->module, articlesVariant(contractorsSeen_, pricesSeen_));
  expectedCount_ = expected_.size();
  if (info->module == ImportModule::Contractors) contractorsSeen_ = true;
  if (info->module == ImportModule::Prices) pricesSeen_ = true;
  return true;
}

void FileCheck::checkModuleBegin(std::string_view name, int n) {
  if (over_) return;
  // Counted, and the name stored, before moduleAllowed() runs: it tests for the first module by
  // this count, and fail() puts lastModule_ into the finding.
  ++modules_;
  lastModule_ = std::string(name);
  sectionIndex_ = 0;
  moduleMisplaced_ = false;
  // False for a refused module, which makes checkTableBegin() and checkModuleEnd() skip it, so one
  // bad name does not bring a fault for each of its sections.
  moduleKnown_ = moduleAllowed(name, n);
  if (moduleKnown_) {
    // The constant from now on.
    if (std::optional<ModuleInfo> info = moduleByName(name)) lastModule_ = std::string(info->name);
  }
}

void FileCheck::checkModuleEnd(int n) {
  if (over_ || !moduleKnown_) return;
  moduleKnown_ = false;
  // A list of 6 tables with 5 sections gives "zawiera 5 tabel zamiast 6". After a misplaced
  // section the count is not reported, as the module already has its fault.
  if (sectionIndex_ != expectedCount_ && !moduleMisplaced_) {
    fail(n, ". ",
         "Modul " + lastModule_ + " zawiera " + std::to_string(sectionIndex_) + " tabel zamiast " +
             std::to_string(expectedCount_));
  }
}

void FileCheck::checkTableBegin(std::string_view name, int n) {
  // A section outside any module is left to the parser, whose TableOutsideModule error reports it.
  if (over_ || !moduleKnown_ || !parser_.moduleOpen()) return;
  const std::string table(name);
  // One section out of place is reported per module: after it, the places
  // of the rest say no more.
  if (moduleMisplaced_) {
    ++sectionIndex_;
    return;
  }
  // Must come before the lookups below, which read expected_[sectionIndex_] for their message.
  if (sectionIndex_ >= expectedCount_) {
    fail(n, ". ", "Nadmiarowa tabela " + table + " w module " + lastModule_);
    moduleMisplaced_ = true;
    ++sectionIndex_;
    return;
  }
  if (anyKnownTable_) {
    if (!documentTable(name)) {
      fail(n, ". ", "Nieznana tabela " + table + " w module " + lastModule_);
      moduleMisplaced_ = true;
    }
    ++sectionIndex_;
    return;
  }
  // Every section must be the table of the module's list at its own place:
  // a damaged name would otherwise drop the section's rows without a word
  // and make the sections that depend on it fail row by row.
  const auto at = std::find(expected_.begin(), expected_.end(), name);
  if (at == expected_.end()) {
    fail(n, ". ",
         "Nieznana tabela " + table + " w module " + lastModule_ + " zamiast " +
             std::string(expected_[sectionIndex_]));
    moduleMisplaced_ = true;
    ++sectionIndex_;
    return;
  }
  const auto place = static_cast<std::size_t>(at - expected_.begin());
  // Both positions count from zero: if the list's third table stands second, place is 2 and
  // sectionIndex_ is 1, and the message names expected_[1] as the table wanted there.
  if (place != sectionIndex_) {
    fail(
        n, ". ",
        "Tabela " + table + " w module " + lastModule_ + " zamiast " + std::string(expected_[sectionIndex_]));
    moduleMisplaced_ = true;
    ++sectionIndex_;
    return;
  }
  ++sectionIndex_;
}

void FileCheck::onColumns(std::vector<std::string>& names, int n) {
  // Copied before the observer is called, because the observer gets the list by a mutable
  // reference and may empty it.
  if (!over_) names_ = names;
  if (options_.observer != nullptr) options_.observer->onColumns(names, n);
}

void FileCheck::onColumnTypes(std::string_view flags, int n) {
  if (!over_) flags_.assign(flags);
  if (options_.observer != nullptr) options_.observer->onColumnTypes(flags, n);
}

void FileCheck::checkRowCount(std::uint64_t count, int n) {
  if (over_) return;
  // Recorded before the early return, so empty sections keep their entry and the counts stay in
  // step with the sections.
  counts_.push_back(count);
  // Columns matter only to the rows: an empty section is never held against the target.
  if (count == 0 || !columnCheck_) return;
  if (std::optional<std::string> why = columnCheck_(parser_.table(), names_, flags_)) fail(n, ". ", *why);
}

void FileCheck::onTableEnd(int n) {
  if (!over_)
    info("Zadeklarowana liczba rekordow dla " + parser_.table() + " zgodna z liczba rekordow w pliku");
  if (options_.observer != nullptr) options_.observer->onTableEnd(n);
}

void FileCheck::onFileEnd(int n) {
  // invalid_ is tested too, because in the EveryError scope over_ stays false after a fault.
  if (!over_ && !invalid_) {
    info("Znaczniki <HM></HM> poprawne");
    info("Znaczniki <ED></ED> poprawne");
  }
  if (options_.observer != nullptr) options_.observer->onFileEnd(n);
}

// The events the check only passes on, and those it checks first.
void FileCheck::onStart(int n) {
  if (options_.observer != nullptr) options_.observer->onStart(n);
}
void FileCheck::onHeaderEnd(int n) {
  if (options_.observer != nullptr) options_.observer->onHeaderEnd(n);
}
void FileCheck::onRowBegin(std::uint64_t row, int n) {
  if (options_.observer != nullptr) options_.observer->onRowBegin(row, n);
}
void FileCheck::onValue(std::size_t column, std::string_view value) {
  if (options_.observer != nullptr) options_.observer->onValue(column, value);
}
void FileCheck::onRowEnd(int n) {
  if (options_.observer != nullptr) options_.observer->onRowEnd(n);
}
void FileCheck::onEnd(int n) {
  if (options_.observer != nullptr) options_.observer->onEnd(n);
}
void FileCheck::onModuleBegin(std::string_view name, int n) {
  // The check goes first, so an observer that asks invalid() sees the verdict on this module. It
  // gets the event even when the module was refused.
  checkModuleBegin(name, n);
  if (options_.observer != nullptr) options_.observer->onModuleBegin(name, n);
}
void FileCheck::onModuleEnd(int n) {
  checkModuleEnd(n);
  if (options_.observer != nullptr) options_.observer->onModuleEnd(n);
}
void FileCheck::onTableBegin(std::string_view name, int n) {
  checkTableBegin(name, n);
  if (options_.observer != nullptr) options_.observer->onTableBegin(name, n);
}
void FileCheck::onRowCount(std::uint64_t count, int n) {
  checkRowCount(count, n);
  if (options_.observer != nullptr) options_.observer->onRowCount(count, n);
}
void FileCheck::onError(const exchange::ParseError& error) {
  checkError(error);
  if (options_.observer != nullptr) options_.observer->onError(error);
}

// Messages take the table, row and value counts from the parser as they stand during the callback.
// The switch has no default: a new error kind needs a case here, or it would pass without fail()
// and leave the file valid.
void FileCheck::checkError(const exchange::ParseError& e) {
  if (over_) return;
  using Kind = exchange::ParseErrorKind;
  const int n = e.line;
  const std::string& table = parser_.table();
  std::string detail = withoutLead(e.status.message());
  // The module's name as far as the line gives it.
  auto moduleName = [&] {
    // The line is parsed again for its name; if that fails, at most its first 40 characters stand
    // in for it.
    auto parsed = exchange::parseModuleLine(e.text, e.line);
    return parsed ? *parsed : std::string(std::string_view(e.text).substr(0, 40));
  };
  switch (e.kind) {
    case Kind::SecondStart:
    case Kind::EndWithoutStart:
      return fail(n, " . ", "Blad w znacznikach poczatku i konca eksportu <ED>", detail);
    case Kind::ModuleInModule:
      return fail(n, " .", "Blad w znacznikach poczatku i konca modulu  " + moduleName(), detail);
    case Kind::ModuleOutsideExport:
      return fail(n, ". ", "Modul " + moduleName() + " poza eksportem <ED>", detail);
    case Kind::BadModuleLine:
      // Sections after an unreadable module line must not be held against the list of the module
      // before it.
      moduleKnown_ = false;
      return fail(n, ". ", "Nieprawidlowa linia modulu", detail);
    case Kind::ModuleEndWithoutModule:
      return fail(n, ". ", "Blad w znacznikach poczatku i konca modulu " + lastModule_, detail);
    case Kind::BadTableLine:
      // The section, unnamed, takes its place in the module all the same.
      if (moduleKnown_) ++sectionIndex_;
      return fail(n, ". ", "Nieprawidlowa linia tabeli", detail);
    case Kind::TableOutsideModule:
      return fail(n, ". ", "Tabela " + table + " poza modulem", detail);
    case Kind::TagOutsideSection:
      return fail(n, ". ", "Znacznik poza sekcja tabeli", detail);
    case Kind::BadHeaderGroup:
    case Kind::UnfinishedHeader:
      return fail(n, ". ", "Blad w naglowku pliku", detail);
    case Kind::MissingColumnHeader:
      return fail(n, ". ", "Brak naglowka kolumn tabeli " + table, detail);
    case Kind::BadColumnHeader:
      return fail(n, ". ", "Blad w naglowku kolumn tabeli " + table, detail);
    case Kind::MissingColumnTypes:
      return fail(n, ". ", "Brak linii typow kolumn tabeli " + table, detail);
    case Kind::BadColumnTypes:
      return fail(n, ". ", "Nieprawidlowa linia typow kolumn tabeli " + table, detail);
    case Kind::MissingRowCount:
      return fail(n, ". ", "Brak liczby rekordow tabeli " + table, detail);
    case Kind::BadRowCount:
      return fail(n, ". ", "Nieprawidlowa liczba rekordow tabeli " + table, detail);
    case Kind::RowCountDiffers:
      return fail(n, {}, "Zadeklarowana liczba rekordow dla " + table + " rozna od liczby rekordow w pliku",
                  detail);
    case Kind::BadSectionTag:
      return fail(n, ". ", "Blad w znacznikach tabeli " + table, detail);
    case Kind::BadRow: {
      const std::string row = std::to_string(parser_.row());
      // The order of the tests matters: a foreign tag means a cut row whatever the number of
      // values, so it is ruled out before they are compared.
      if (endsRowEarly(e.text)) {
        return fail(n, ". ", "Niekompletny rekord nr " + row + " tabeli " + table, detail);
      }
      // A row closed after 5 values in a table of 8 columns reads "ma 5 wartosci zamiast 8"; the
      // second condition catches a row with too many.
      if (e.text == exchange::kTagRowEnd || parser_.blocks() > parser_.columnCount()) {
        return fail(n, ". ",
                    "Rekord nr " + row + " tabeli " + table + " ma " + std::to_string(parser_.blocks()) +
                        " wartosci zamiast " + std::to_string(parser_.columnCount()),
                    detail);
      }
      // A damaged line inside the row: what was expected and what is there.
      return fail(n, ". ", "Rekord nr " + row + " tabeli " + table + ": " + detail);
    }
    case Kind::UnfinishedTable:
      return fail(n, ". ", "Niekompletna tabela " + table, detail);
    case Kind::UnclosedModule:
      return fail(n, " ", "Blad w znacznikach poczatku i konca modulu " + lastModule_, detail);
    case Kind::MissingEnd:
      return fail(n, {}, "Brak znacznika konca eksportu </ED>", detail);
    case Kind::NoModules:
      return fail(n, {}, "Brak modulow w pliku importu", detail);
    case Kind::BadLine:
      // The parser's text names the line, what it should be and what it is.
      return fail(n, ": ", detail);
    case Kind::LineTooLong:
      return fail(n, ". ", "Linia dluzsza niz " + std::to_string(exchange::kMaxLineChars) + " znakow",
                  detail);
  }
}

}  // namespace travex::import
