#include "module/import/driver.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/article_transfer_list.hpp"
#include "module/import/driver_modules.hpp"
#include "module/import/file_check.hpp"
#include "module/import/mapping_tables.hpp"
#include "module/import/rules/contractors_rules.hpp"
#include "module/import/rules/decrees_rules.hpp"
#include "module/import/rules/prices_rules.hpp"
#include "module/import/section_reader.hpp"
#include "module/import/target_columns.hpp"
#include "module/kernel/progress_window.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::import {
namespace {

using exchange::stopCode;

constexpr int kTextLine = 1;
constexpr int kModuleLine = 2;
constexpr int kTableLine = 3;
constexpr int kRuleLine = 4;
constexpr int kReadOnlyCode = 3906;  // the server's error for a database that cannot be written

constexpr std::string_view kWindowName = "TRAVEX003";
constexpr std::string_view kWindowTitle = "Import danych...";
constexpr std::string_view kImportText =
    "W tej chwili następuje import danych z pliku tekstowego do bazy danych programu Kronva dla Windows. "
    "Proces importu może potrwać pewien czas, który uzależniony jest przede wszystkim od szybkości "
    "komputera oraz wielkości pliku z wyeksportowanymi danymi.";
constexpr std::string_view kCheckText = "Sprawdzanie poprawności pliku. Proszę czekać...";
constexpr std::string_view kCleanupText = "USUWANIE TYMCZASOWYCH INFORMACJI. PROSZĘ CZEKAĆ...";

// Has to name the same constraint that kRestoreAccountConstraint adds back, otherwise the end of
// the module would try to add one that still exists.
const Sql kDropAccountConstraint =
    "alter table rachunek_kontrahenta drop constraint ak_rachkontr_idkontr__rachunek ";
const Sql kDropRelatedIndex =
    "if exists (select * from dbo.sysindexes where name = N'SOBA_POWIAZANA_NAZWA' and id = "
    "object_id(N'[dbo].[OSOBA_POWIAZANA]'))  drop index [dbo].[OSOBA_POWIAZANA].[SOBA_POWIAZANA_NAZWA] ";
const Sql kRestoreAccountConstraint =
    "ALTER TABLE [dbo].[RACHUNEK_KONTRAHENTA] ADD CONSTRAINT [AK_RACHKONTR_IDKONTR__RACHUNEK] UNIQUE  "
    "NONCLUSTERED   (    [ID_KONTRAHENTA],   [NUMER_RACHUNKU]    )  ON [PRIMARY] ";
// Unique over four columns: if the import leaves two related persons with the same contractor,
// function, document and name, this statement fails and endModule() rolls the import back.
const Sql kRestoreRelatedIndex =
    "CREATE  UNIQUE  INDEX [SOBA_POWIAZANA_NAZWA] ON [dbo].[OSOBA_POWIAZANA]([ID_KONTRAHENTA], [FUNKCJA], "
    "[DOKUMENT], [NAZWA]) ON [PRIMARY]";

// A user's stop has no case of its own and shares the default with any other code.
std::string stopMessage(std::uint8_t code) {
  switch (code) {
    case exchange::kCompanyDeclined:
      return "Użytkownik musi się przelogować do importowanej firmy.";
    case exchange::kNoTargetCompany:
      return "Przed dokonaniem importu należy założyć firmę.";
    default:
      return "Import przerwany przez użytkownika.";
  }
}

class ImportJob {
 public:
  ImportJob(const ImportRequest& request, ProgressWindow& progress)
      : request_(request), progress_(progress), context_(log_, store_, builder_) {
    builder_.setLog(&log_);
    // The server names no column when a value is too long for it.
    log_.setErrorDetail(
        [this](std::string_view error) { return columns_.overlong(context_.table, store_, error); });
    context_.options = request.options;
    context_.progressLine = [this](const std::string& text) { progress_.setLine(kRuleLine, text); };
  }

  // Opens the file and the log; false when the import cannot start.
  bool open();
  // One tick's work; false when the import is over.
  bool step();
  // The user's stop between two ticks.
  void stopByUser() {
    // The first reason wins: a code already set, such as kCompanyDeclined, is not overwritten by a
    // later user stop.
    if (stopCode() == exchange::kRunning) stopCode() = exchange::kStoppedByUser;
  }
  // The unanswered question is collected in context_ and copied only here, so the result is
  // complete only when fetched through this method after the run.
  ImportResult& result() {
    result_.unansweredQuestion = context_.unansweredQuestion;
    return result_;
  }

 private:
  // There is no phase for the end of a section: readRow() calls endSection() in the same tick in
  // which the reader reports no more rows.
  enum class Phase { Check, Begin, Seek, SectionOpen, Rows, ModuleEnd, Finish, Done };

  void stepCheck();
  void begin();
  void seek();
  void openSection();
  void readRow();
  void endSection();
  void endModule();
  void finish();
  // Ends the import: rolls back, restores the date order, closes the log.
  void abort(ImportOutcome outcome, std::string message);
  // Loads the company's article transfer list; a failure leaves it empty
  // (an update of ARTYKUL then sets no file column) and is logged.
  void loadTransferList();
  void close();
  // "SET DATEFORMAT ymd" / "ydm": a failure goes to the log (dates of the
  // file would be read in the server's other order) and the import goes on.
  void setDateOrder(const Sql& statement);
  bool approveArticles();
  void setPercent();
  // Refuses the import of a database that cannot be written, saying so.
  void refuseReadOnly(const Status& why);
  // The percentage, sent to the window only when it changes (the file
  // check moves it line by line).
  void showPercent(long long done, long long total);
  int shownPercent_ = -1;

  const ImportRequest& request_;
  ProgressWindow& progress_;
  ImportLog log_;
  RowStore store_;
  TargetColumns columns_;
  StatementBuilder builder_;
  RuleContext context_;
  ImportResult result_;
  Phase phase_ = Phase::Check;

  // Holds one reader for the check and a second one for the import. reader_ is built on this
  // object and is declared after it, so it is also destroyed first.
  std::optional<exchange::ExchangeLineReader> lines_;
  std::unique_ptr<FileCheck> check_;
  long long estimatedLines_ = 1;
  std::unique_ptr<SectionReader> reader_;
  // True from a successful begin until the commit or rollback; abort() rolls back only while it is
  // set.
  bool transaction_ = false;

  // Declared row counts of the whole file, one per section in file order. countIndex_ runs on
  // across modules, while tableIndex_ starts again at 0 in each module.
  std::vector<std::uint64_t> counts_;
  std::size_t countIndex_ = 0;
  std::optional<ModuleInfo> module_;
  std::vector<std::string_view> tables_;
  std::size_t tableIndex_ = 0;
  // Stays 0 for modules other than ARTYKULY.
  int variant_ = 0;
  // contractors_ and prices_ record which modules came earlier in the file; together they decide
  // the table list expected of ARTYKULY.
  bool contractors_ = false;
  bool prices_ = false;
  std::uint64_t moduleTotal_ = 0;
  std::uint64_t moduleDone_ = 0;
  std::vector<std::string> dropList_;
  TableRule rule_ = nullptr;
};

void ImportJob::refuseReadOnly(const Status& why) {
  const std::string text = "Baza danych jest tylko do odczytu. Import nie został wykonany.|" + why.message();
  log_.line("Nie mozna rozpoczac transakcji: " + why.message());
  hostRuntime().warning(text);
  result_.outcome = ImportOutcome::Refused;
  result_.message = text::replaceAll(text, "|", " ");
}

bool ImportJob::open() {
  std::string name = text::trimEnd(request_.fileName);
  auto lines = exchange::ExchangeLineReader::open(name);
  if (!lines) {
    hostRuntime().warning("Błąd otwarcia pliku " + name + "!");
    result_.outcome = ImportOutcome::Refused;
    result_.message = "Błąd otwarcia pliku " + name + "!";
    return false;
  }
  lines_.emplace(std::move(*lines));
  std::string logPath = request_.logPath.empty() ? ImportLog::defaultPath() : request_.logPath;
  result_.logPath = logPath;
  if (Status s = log_.open(logPath); !s) {
    hostRuntime().warning("Nie można utworzyć pliku " + logPath + "!");
    result_.outcome = ImportOutcome::Refused;
    result_.message = s.message();
    return false;
  }
  // A database that cannot be written is refused before the file is read.
  if (Status writable = hostRuntime().gateway().checkWritable(); !writable) {
    refuseReadOnly(writable);
    return false;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(name, ec);
  estimatedLines_ = ec ? 1 : std::max<long long>(1, static_cast<long long>((size + 6) / 13));
  stopCode() = exchange::kRunning;
  articlesApproved() = false;
  builder_.company().reset();
  check_ = std::make_unique<FileCheck>(log_);
  check_->setColumnCheck([this](std::string_view table, const std::vector<std::string>& names,
                                std::string_view flags) { return columns_.mismatch(table, names, flags); });
  progress_.setLine(kTextLine, std::string(kCheckText));
  return true;
}

// A stop is only recorded here, and the phases decide when to act on it. begin() does not look at
// the code, so a stop in that tick takes effect in seek(), where the open transaction is rolled
// back.
bool ImportJob::step() {
  if (request_.interrupted && request_.interrupted()) stopByUser();
  switch (phase_) {
    case Phase::Check:
      stepCheck();
      break;
    case Phase::Begin:
      begin();
      break;
    case Phase::Seek:
      seek();
      break;
    case Phase::SectionOpen:
      openSection();
      break;
    case Phase::Rows:
      readRow();
      break;
    case Phase::ModuleEnd:
      endModule();
      break;
    case Phase::Finish:
      finish();
      break;
    case Phase::Done:
      break;
  }
  return phase_ != Phase::Done;
}

void ImportJob::stepCheck() {
  if (stopCode() != exchange::kRunning) {
    log_.line("Import przerwany przez uzytkownika");
    result_.outcome = ImportOutcome::Stopped;
    result_.stopCode = exchange::kStoppedByUser;
    result_.message = "Import przerwany przez użytkownika.";
    close();
    return;
  }
  std::string line;
  if (lines_->next(line)) {
    check_->feed(line, lines_->lineNumber(), lines_->lastLineCut());
    showPercent(std::min<long long>(lines_->lineNumber(), estimatedLines_), estimatedLines_);
  } else if (!lines_->status()) {
    check_->readFailed(lines_->status());
  } else {
    check_->finish(lines_->lineNumber());
  }
  if (!check_->over()) return;
  // A read failure counts as an invalid file as well.
  if (check_->invalid() || !lines_->status()) {
    hostRuntime().warning("Plik importowany nieprawidłowy!|Szczegóły w pliku " + log_.path());
    result_.outcome = ImportOutcome::Refused;
    result_.message = "Plik importowany nieprawidłowy! Szczegóły w pliku " + log_.path();
    close();
    return;
  }
  counts_ = check_->declaredCounts();
  phase_ = Phase::Begin;
}

void ImportJob::begin() {
  HostRuntime& host = hostRuntime();
  log_.line("Plik importu poprawny");
  progress_.setLine(kTextLine, std::string(kImportText));
  progress_.setPercent(0);
  shownPercent_ = 0;
  setDateOrder("SET DATEFORMAT ymd");
  // The write lock at once: the mapping tables have fixed names, so a
  // second import at the same time must not start at all.
  if (Status s = host.gateway().begin(TransactionKind::Write); !s) {
    if (s.code() == kReadOnlyCode) {
      refuseReadOnly(s);
      setDateOrder("SET DATEFORMAT ydm");
      close();
      return;
    }
    std::string text =
        "Baza danych jest zajęta (trwa inny import lub zapis innego użytkownika). Import nie został "
        "wykonany.|" +
        s.message();
    log_.line("Nie mozna rozpoczac transakcji: " + s.message());
    host.warning(text);
    setDateOrder("SET DATEFORMAT ydm");
    result_.outcome = ImportOutcome::Refused;
    result_.message = text::replaceAll(text, "|", " ");
    close();
    return;
  }
  transaction_ = true;
  auto lines = exchange::ExchangeLineReader::open(text::trimEnd(request_.fileName));
  if (!lines) return abort(ImportOutcome::Failed, lines.status().message());
  lines_.emplace(std::move(*lines));
  reader_ = std::make_unique<SectionReader>(*lines_, store_, log_, exchange::ParseFrom::File);
  // The transfer list of the company, loaded for every import.
  loadTransferList();
  builder_.setArticleTransferList([](std::string_view name) { return articleTransferList().contains(name); });
  phase_ = Phase::Seek;
}

void ImportJob::seek() {
  if (stopCode() != exchange::kRunning) {
    result_.stopCode = stopCode();
    log_.line(stopMessage(stopCode()));
    return abort(ImportOutcome::Stopped, stopMessage(stopCode()));
  }
  auto next = reader_->nextModule();
  if (!next) {
    return abort(ImportOutcome::Failed,
                 reader_->endOfFile() ? "Brak znacznika konca eksportu </ED>" : next.status().message());
  }
  if (next->endOfExport) {
    phase_ = Phase::Finish;
    return;
  }
  module_ = moduleByName(next->name);
  if (!module_) return abort(ImportOutcome::Failed, "Nieznany modul w linii " + std::to_string(next->line));

  log_.line(std::string(module_->logLine));
  variant_ = 0;
  switch (module_->module) {
    case ImportModule::Contractors:
      contractors_ = true;
      break;
    case ImportModule::Prices:
      prices_ = true;
      break;
    case ImportModule::Articles:
      variant_ = articlesVariant(contractors_, prices_);
      break;
    case ImportModule::Decrees:
      break;
  }
  tables_ = moduleTableList(module_->module, variant_);
  for (const std::string& t : masterDropList(module_->name, variant_ == 0 ? 3 : variant_)) {
    if (std::find(dropList_.begin(), dropList_.end(), t) == dropList_.end()) dropList_.push_back(t);
  }
  progress_.setTitle(std::string(module_->title));
  progress_.setLine(kModuleLine, std::string(module_->title));

  HostRuntime& host = hostRuntime();
  if (module_->module == ImportModule::Contractors) {
    // Rows of the import may pass through states the two would refuse. A
    // failed drop is ignored: the constraint or index is then absent already
    // (the index statement checks for itself), and the module's end restores
    // both and reports that failure.
    (void)sql::execSql(kDropAccountConstraint);
    (void)sql::execSql(kDropRelatedIndex);
    host.closeSql();
  }
  // Plain indexes on the same columns keep the module's lookups indexed
  // meanwhile; the module's end drops them again.
  createWorkingIndexes(module_->name);
  if (module_->module == ImportModule::Articles) loadTransferList();

  moduleTotal_ = 0;
  for (std::size_t i = 0; i < tables_.size() && countIndex_ + i < counts_.size(); ++i) {
    moduleTotal_ += counts_[countIndex_ + i];
  }
  moduleDone_ = 0;
  tableIndex_ = 0;
  phase_ = Phase::SectionOpen;
}

// Returns true also when the call failed but fatalError() chose to go on. The flag then stays
// false, so a later ARTYKULY module calls the procedure again before KOD_KRESKOWY.
bool ImportJob::approveArticles() {
  HostRuntime& host = hostRuntime();
  if (sql::execSql("call AL_ZATWIERDZ_ARTYKUL") == 0) {
    host.closeSql();
    articlesApproved() = true;
    return true;
  }
  std::string error = host.errorText();
  host.closeSql();
  log_.line("Blad zatwierdzania artykulow: " + error);
  if (!host.fatalError(error)) {
    abort(ImportOutcome::Failed, "AL_ZATWIERDZ_ARTYKUL: " + error);
    return false;
  }
  return true;
}

void ImportJob::openSection() {
  if (stopCode() != exchange::kRunning || tableIndex_ >= tables_.size()) {
    phase_ = Phase::ModuleEnd;
    return;
  }
  std::string_view expected = tables_[tableIndex_];
  if (module_->module == ImportModule::Contractors && expected == "KONTAKT") {
    translateContractorPayers(log_, idText(session().GLO_ID_FIRMY));
  }
  if (module_->module == ImportModule::Prices && expected == "CENNIK_KONTRAHENTA") {
    if (!approveArticles()) return;
  }
  if (module_->module == ImportModule::Articles && expected == "KOD_KRESKOWY" && !articlesApproved()) {
    if (!approveArticles()) return;
  }

  auto head = reader_->open(tables_);
  if (!head) return abort(ImportOutcome::Failed, head.status().message());
  // The file check let only the module's list through, each table at its
  // place; anything else here means the file changed since.
  if (head->table != expected) {
    return abort(ImportOutcome::Failed, "Linia nr " + std::to_string(head->line) + ": oczekiwano tabeli " +
                                            std::string(expected) + ", jest " + head->fileName);
  }
  std::string_view table = head->table;
  const std::string shown(table);

  // A table whose key columns cannot be read has none.
  std::vector<std::string> keys;
  if (auto read = readKeyColumns(table, module_->module == ImportModule::Prices)) keys = std::move(*read);
  builder_.beginSection(keys);
  log_.line("Import tabeli " + shown);
  progress_.setLine(kTableLine, "Import tabeli " + shown);
  if (const MappingTable* mapping = masterMappingTable(module_->name, table)) {
    if (Status s = createMappingTable(*mapping); !s) {
      log_.line("  Blad tworzenia tabeli " + mapping->name);
      log_.line("      blad:" + s.message());
    }
  }
  if (Status s = reader_->readHead(); !s) return abort(ImportOutcome::Failed, s.message());

  TableStats& stats = result_.tables.emplace_back();
  stats.module = std::string(module_->name);
  stats.table = shown;
  context_.table = table;
  context_.flags = reader_->flags();
  context_.sectionRows = reader_->rowCount();
  context_.pending.clear();
  // The decrees family first: it takes the DEKRETY module's categories and
  // prices from the articles rules.
  rule_ = decreesModuleRule(module_->name, table);
  if (!rule_) rule_ = articlesModuleRule(module_->name, table);
  if (!rule_) rule_ = contractorsModuleRule(module_->name, table);
  if (!rule_) rule_ = pricesModuleRule(module_->name, table);
  phase_ = Phase::Rows;
}

void ImportJob::setPercent() {
  const std::uint64_t done = moduleDone_ + reader_->rowsRead();
  showPercent(static_cast<long long>(done), static_cast<long long>(moduleTotal_));
}

void ImportJob::showPercent(long long done, long long total) {
  const int percent = ProgressWindow::percentOf(done, total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  progress_.setPercent(percent);
}

void ImportJob::readRow() {
  if (stopCode() != exchange::kRunning) {
    phase_ = Phase::ModuleEnd;
    return;
  }
  // Three results: an error aborts, false ends the section, true means a row is ready for the
  // rule.
  auto more = reader_->nextRow();
  if (!more) return abort(ImportOutcome::Failed, more.status().message());
  if (!*more) return endSection();
  TableStats& stats = result_.tables.back();
  ++stats.read;
  // Set again for each row, because adding the next section's entry may move the vector and leave
  // an old pointer dangling.
  context_.stats = &stats;
  // Without a rule the row is only counted as read.
  if (rule_) rule_(context_);
  progress_.addRows();
  setPercent();
  // The rule itself may have set the stop code. Leaving this way skips endSection(), so pending
  // rows stay unresolved; the rollback discards the section anyway.
  if (stopCode() != exchange::kRunning) phase_ = Phase::ModuleEnd;
}

void ImportJob::endSection() {
  // Must come before the next openSection(), which clears the pending list.
  context_.resolvePending();
  moduleDone_ += reader_->rowCount();
  ++countIndex_;
  ++tableIndex_;
  progress_.addTable();
  phase_ = Phase::SectionOpen;
}

void ImportJob::endModule() {
  HostRuntime& host = hostRuntime();
  const Status dropped = dropWorkingIndexes(module_->name);
  if (module_->module == ImportModule::Contractors) {
    bool ok = dropped.isOk();
    std::string error = ok ? std::string() : dropped.message();
    if (ok) {
      ok = sql::execSql(kRestoreAccountConstraint) == 0;
      if (!ok) error = host.errorText();
    }
    if (ok) {
      ok = sql::execSql(kRestoreRelatedIndex) == 0;
      if (!ok) error = host.errorText();
    }
    host.closeSql();
    if (!ok) {
      // Committing without the constraint would leave the database unguarded.
      log_.line("Blad odtwarzania ograniczenia unikalnosci: " + error);
      // Going on is no choice here: the import is rolled back either way.
      (void)host.fatalError(error);
      return abort(ImportOutcome::Failed, "Nie udało się odtworzyć ograniczenia unikalności: " + error);
    }
  } else if (!dropped) {
    // A working index left behind would change the database's schema.
    log_.line("Blad usuwania indeksu roboczego: " + dropped.message());
    (void)host.fatalError(dropped.message());
    return abort(ImportOutcome::Failed, "Nie udało się usunąć indeksu roboczego: " + dropped.message());
  }
  if (stopCode() != exchange::kRunning) {
    result_.stopCode = stopCode();
    std::string message = stopMessage(stopCode());
    log_.line(message);
    return abort(ImportOutcome::Stopped, message);
  }
  phase_ = Phase::Seek;
}

void ImportJob::finish() {
  HostRuntime& host = hostRuntime();
  progress_.setLine(kModuleLine, "");
  progress_.setLine(kTableLine, "");
  progress_.setLine(kRuleLine, "");
  progress_.setTitle(std::string(kCleanupText));
  progress_.setLine(kTextLine, std::string(kCleanupText));
  // Dropped inside the transaction: no other connection ever sees them.
  dropMappingTables(dropList_);
  setDateOrder("SET DATEFORMAT ydm");
  if (request_.dryRun) {
    Status rolledBack = host.gateway().rollback();
    // What the import kept about its tables went back with them.
    sql::forgetTableVersions();
    if (!rolledBack) {
      log_.line("Blad wycofania transakcji: " + rolledBack.message());
      return abort(ImportOutcome::Failed, "Nie udało się wycofać importu: " + rolledBack.message());
    }
    transaction_ = false;
    log_.line("Import probny: zmiany wycofane");
    close();
    return;
  }
  Status committed = host.gateway().commit();
  if (!committed) {
    log_.line("Blad zatwierdzania transakcji: " + committed.message());
    return abort(ImportOutcome::Failed, "Nie udało się zatwierdzić importu: " + committed.message());
  }
  transaction_ = false;
  close();
}

void ImportJob::loadTransferList() {
  if (Status s = loadArticleTransferList(); !s) {
    log_.line("Blad odczytu listy pol artykulu (ARTYKUL_POLA_IE): " + s.message());
  }
}

void ImportJob::abort(ImportOutcome outcome, std::string message) {
  HostRuntime& host = hostRuntime();
  host.closeSql();
  // The abort's own reason is the one to report.
  if (transaction_ && host.gateway().inTransaction()) {
    (void)host.gateway().rollback();
    sql::forgetTableVersions();
  }
  transaction_ = false;
  setDateOrder("SET DATEFORMAT ydm");
  if (outcome == ImportOutcome::Failed) log_.line("Import przerwany: " + message);
  result_.outcome = outcome;
  result_.message = std::move(message);
  if (outcome == ImportOutcome::Stopped && result_.stopCode == 0) result_.stopCode = stopCode();
  close();
}

void ImportJob::setDateOrder(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  if (sql::execSql(statement) != 0) {
    log_.line("Blad ustawienia formatu daty (" + statement.literalText() + "): " + host.errorText());
  }
  host.closeSql();
}

// Nothing can be logged after this. reader_ goes before lines_, on which it was built.
void ImportJob::close() {
  // The log's own write failure has nowhere left to be reported.
  (void)log_.close();
  reader_.reset();
  lines_.reset();
  phase_ = Phase::Done;
}

}  // namespace

bool& articlesApproved() {
  // Each thread has its own flag, and callers set it through the returned reference.
  thread_local bool approved = false;
  return approved;
}

ImportResult runMasterDataImport(const ImportRequest& request) {
  ProgressWindow progress{std::string(kWindowName), std::string(kWindowTitle)};
  ImportJob job(request, progress);
  if (!job.open()) return job.result();
  progress.runToEnd(job, askImportStop, request.toolkit);
  ImportResult result = job.result();
  // A stop that arrives in the Finish tick is not acted on, so its code is cleared here and does
  // not outlast a finished import.
  if (result.outcome == ImportOutcome::Finished) stopCode() = exchange::kRunning;
  return result;
}

}  // namespace travex::import
