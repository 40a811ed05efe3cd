/*
 * Imports a document or order file in two passes: the first checks the file, the second reopens it
 * and applies its rows inside one write transaction. step() does one piece of work per call, such
 * as checking a line, opening a section or applying a row. Each module lifts two uniqueness rules,
 * reads its sections, restores the rules and approves the new documents or orders. finish() then
 * commits, or rolls back a trial run, while abort() ends a failed or stopped import. Thread-local
 * pointers let the free functions reach the running job and its current row.
 */
#include "module/documents/document_import.hpp"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/exchange_reader.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/import/article_transfer_list.hpp"
#include "module/import/file_check.hpp"
#include "module/import/mapping_tables.hpp"
#include "module/import/rules/contractors_rules.hpp"
#include "module/import/section_reader.hpp"
#include "module/import/statement_builders.hpp"
#include "module/import/target_columns.hpp"
#include "module/kernel/progress_window.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::documents {
namespace {

using exchange::DocumentKind;
using exchange::stopCode;
using import::ImportOutcome;

constexpr int kTextLine = 1;
constexpr int kModuleLine = 2;
constexpr int kTableLine = 3;
constexpr int kRuleLine = 4;

constexpr std::string_view kWindowName = "TRAVEX003";
constexpr std::string_view kWindowTitle = "Import danych...";
constexpr std::string_view kCheckTitle = "SPRAWDZANIE POPRAWNOSCI PLIKU. PROSZĘ CZEKAĆ...";
constexpr std::string_view kCleanupText = "USUWANIE TYMCZASOWYCH INFORMACJI. PROSZĘ CZEKAĆ...";
constexpr std::string_view kStoppedLine = "Import przerwany przez uzytkownika";
constexpr std::string_view kStoppedMessage = "Import przerwany przez użytkownika.";
constexpr std::string_view kDefaultPriceQuestion =
    "Czy dla importowanych artykułów ustawić domyślną cenę sprzedaży w kartotece?";

const Sql kDropAccountConstraint =
    "alter table rachunek_kontrahenta drop constraint ak_rachkontr_idkontr__rachunek ";
const Sql kDropRelatedIndex =
    "if exists (select * from dbo.sysindexes where name = N'SOBA_POWIAZANA_NAZWA' and id = "
    "object_id(N'[dbo].[OSOBA_POWIAZANA]'))  drop index [dbo].[OSOBA_POWIAZANA].[SOBA_POWIAZANA_NAZWA] ";
// Recreates what kDropAccountConstraint removes, from this text and not from what the database
// held before. The name and columns here therefore decide how the constraint looks after each
// import.
const Sql kRestoreAccountConstraint =
    "ALTER TABLE [dbo].[RACHUNEK_KONTRAHENTA] ADD CONSTRAINT [AK_RACHKONTR_IDKONTR__RACHUNEK] UNIQUE  "
    "NONCLUSTERED   (    [ID_KONTRAHENTA],   [NUMER_RACHUNKU]    )  ON [PRIMARY] ";
// Unique over four columns together: two rows may share three of them, but a pair equal in all
// four makes the statement fail, and endModule() then aborts the import.
const Sql kRestoreRelatedIndex =
    "CREATE  UNIQUE  INDEX [SOBA_POWIAZANA_NAZWA] ON [dbo].[OSOBA_POWIAZANA]([ID_KONTRAHENTA], [FUNKCJA], "
    "[DOKUMENT], [NAZWA]) ON [PRIMARY]";

// The current row of the running import, for the value lookups.
const import::RowStore*& currentRow() {
  // Null outside an import. The job's constructor points it at its row store and the destructor
  // clears it, so lookup() gives an empty text instead of reading a row that is gone.
  thread_local const import::RowStore* row = nullptr;
  return row;
}

// The rules' context on the state; every other member at its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
DocumentImportContext contextFor(DocumentExchangeState& state) { return DocumentImportContext{state}; }
#pragma GCC diagnostic pop

class DocumentImportJob;
DocumentImportJob*& runningJob() {
  // Set and cleared together with the current row. checkStop() uses it to choose between ending a
  // running job and rolling back on its own.
  thread_local DocumentImportJob* job = nullptr;
  return job;
}

std::string moduleLogLine(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::DocumentPositions:
      return "Import pozycji dokumentu magazynowego";
    case DocumentKind::Documents:
      return "Import dokumentow magazynowych";
    case DocumentKind::OrderPositions:
      return "Import pozycji zamowienia";
    case DocumentKind::Orders:
      return "Import zamówień";
  }
  return {};
}

std::string moduleTitle(const DocumentExchangeState& st) {
  // The document modes are tested first, so they win if both modes are set; whatever matches no
  // test, both modes at 0 included, gets the order title.
  if (st.documentMode == 1) return "Import dokumentu magazynowego";
  if (st.documentMode == 2) return "Import pozycji dokumentu magazynowego";
  if (st.orderMode == 2) return "Import pozycji zamówienia";
  return "Import zamówienia";
}

// The host's day number of today (days from 28 December 1800).
int today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::chrono::year_month_day ymd{std::chrono::year(local.tm_year + 1900),
                                        std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                        std::chrono::day(static_cast<unsigned>(local.tm_mday))};
  // sys_days counts from 1 January 1970, which is day 61730 of the host's count. 1 January 2000
  // lies 10957 days later and gives 72687. The date is the local one, taken from localtime_r
  // above.
  return static_cast<int>(std::chrono::sys_days(ymd).time_since_epoch().count()) + 61730;
}

// Reads the first row of a query as texts (trimmed; NULL as empty); empty
// when the query failed or gave no row.
std::vector<std::string> firstRow(const Sql& query, std::size_t columns) {
  HostRuntime& host = hostRuntime();
  // A row that was found gives exactly as many entries as columns asked for, even when they are
  // empty, so callers test empty() once and may then index freely.
  std::vector<std::string> out;
  if (sql::execSql(query) == 0 && host.vax().next() == 0) {
    for (std::size_t i = 0; i < columns; ++i) out.push_back(text::trim(host.vax().field(i)));
  }
  host.closeSql();
  return out;
}

// The new identifiers of a mapping table, in its order.
std::vector<SqlId> newIds(const Sql& countQuery, const Sql& listQuery) {
  // All identifiers are collected and the query is closed before any is used, because the callers
  // run further statements through the same host cursor while they walk the list.
  HostRuntime& host = hostRuntime();
  std::vector<SqlId> ids;
  const std::string count = sql::funcSql(countQuery);
  host.closeSql();
  // atol gives 0 for an empty or non-numeric text, so a failed count ends here like an empty
  // table.
  if (std::atol(count.c_str()) <= 0) return ids;
  if (sql::execSql(listQuery) == 0) {
    while (host.vax().next() == 0) {
      // Values that do not parse as an identifier, or are not positive, are passed over.
      if (auto id = SqlId::parse(text::trim(host.vax().field(0))); id && import::isPositive(id->text())) {
        ids.push_back(*id);
      }
    }
  }
  host.closeSql();
  return ids;
}

// Text that is no decimal number becomes the literal 0, so a NULL column, which firstRow gives as
// empty text, still yields a complete argument list.
Sql numberOr0(const std::string& value) { return Sql::decimal(value).value_or(Sql("0")); }

// Rounds to four places by way of a double: "12.5" gives 12.5000, and empty text gives 0.0000.
Sql fourDecimals(const std::string& value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", std::atof(value.c_str()));
  return numberOr0(buf);
}

// The log of the running import, or nothing.
void logLine(import::ImportLog* log, const std::string& text) {
  if (log && log->isOpen()) log->line(text);
}

// Holds everything one import needs, from the check to the commit. The log, row store and builder
// are declared before context_ because it is constructed from them. The callbacks set in the
// constructor capture this, so the job must not be copied, and the request and the window are
// references that must outlive it.
class DocumentImportJob {
 public:
  DocumentImportJob(const DocumentImportRequest& request, ProgressWindow& progress)
      : request_(request),
        progress_(progress),
        context_(log_, store_, builder_),
        doc_(contextFor(exchangeState())) {
    builder_.setLog(&log_);
    // When the log asks for detail on an error, the row still in store_ is compared with the
    // columns of the table then being imported.
    log_.setErrorDetail(
        [this](std::string_view error) { return columns_.overlong(context_.table, store_, error); });
    context_.options.askUnanswered = request.askUnanswered;
    context_.progressLine = [this](const std::string& text) { progress_.setLine(kRuleLine, text); };
    doc_.setToday = request.setToday;
    doc_.warehouseAnswer = request.warehouseAnswer;
    doc_.defaultPriceAnswer = request.defaultPriceAnswer;
    doc_.askUnanswered = request.askUnanswered;
    // Kept per thread outside the job, and overwritten by each new one, so that code which sees
    // only the function and not the request can read it.
    givenDocumentReceipt() = request.receipt;
    currentRow() = &store_;
    runningJob() = this;
  }
  ~DocumentImportJob() {
    currentRow() = nullptr;
    runningJob() = nullptr;
  }
  DocumentImportJob(const DocumentImportJob&) = delete;
  DocumentImportJob& operator=(const DocumentImportJob&) = delete;

  bool open();
  bool step();
  void stopByUser() {
    // The first stop code wins: one that is already set is not replaced by the user's.
    if (stopCode() == exchange::kRunning) stopCode() = exchange::kStoppedByUser;
  }
  DocumentImportResult& result() {
    // Copied here because each way out, a refusal in open() included, hands its result over
    // through this method. A question already in the result is kept.
    if (result_.unansweredQuestion.empty()) result_.unansweredQuestion = context_.unansweredQuestion;
    return result_;
  }
  // SPRAWDZ_PRZERWANIE: the running import ends at once after a stop.
  void stopCheck() {
    if (stopCode() != exchange::kRunning && phase_ != Phase::Done) stopped();
  }

 private:
  // Check runs until the file is judged and Begin runs once. Seek, SectionOpen, Rows and ModuleEnd
  // repeat for the modules and sections of the file. Done is the phase in which step() returns
  // false.
  enum class Phase { Check, Begin, Seek, SectionOpen, Rows, ModuleEnd, Finish, Done };

  void stepCheck();
  void begin();
  void seek();
  void openSection();
  void readRow();
  void endSection();
  void endModule();
  void finish();
  void stopped();
  void abort(ImportOutcome outcome, std::string message);
  void close();
  void dropMappingTables();
  void setDateOrder(const Sql& statement);
  bool approveArticles();
  void showPercent(long long done, long long total);

  const DocumentImportRequest& request_;
  ProgressWindow& progress_;
  import::ImportLog log_;
  import::RowStore store_;
  import::TargetColumns columns_;
  import::StatementBuilder builder_;
  import::RuleContext context_;
  DocumentImportContext doc_;
  DocumentImportResult result_;
  Phase phase_ = Phase::Check;
  std::string fileName_;

  std::optional<exchange::ExchangeLineReader> lines_;
  std::unique_ptr<import::FileCheck> check_;
  long long estimatedLines_ = 1;
  std::unique_ptr<import::SectionReader> reader_;
  bool transaction_ = false;
  // -1 stands for nothing shown yet, so that a first value of 0 still reaches the window.
  int shownPercent_ = -1;

  // The row counts the file declares, one per section in file order. countIndex_ runs on across
  // modules, while section_ starts at 0 in each.
  std::vector<std::uint64_t> counts_;
  std::size_t countIndex_ = 0;
  std::optional<DocumentKind> kind_;
  std::vector<std::string_view> tables_;  // what the module's sections may name
  std::size_t expected_ = 0;              // sections the module reads
  std::size_t section_ = 0;
  // True from the drops in seek() until endModule() starts the restore or abort() gives the import
  // up.
  bool rulesLifted_ = false;
  bool articlesRead_ = false;   // the module had an ARTYKUL section
  bool articlesAsked_ = false;  // and its articles were approved
  std::uint64_t moduleTotal_ = 0;
  std::uint64_t moduleDone_ = 0;
  std::vector<std::string> created_;  // mapping tables made by this import
  // Null when the section's table is unknown or has no rule; its rows are then read and counted
  // but not applied.
  DocumentRule rule_ = nullptr;
};

// Tries the file, the log and the database's write access before the check of the file begins.
// False means that result_ holds the refusal and step() is not to be run.
bool DocumentImportJob::open() {
  fileName_ = text::trimEnd(request_.fileName.empty() ? doc_.state.importFilePath : request_.fileName);
  auto lines = exchange::ExchangeLineReader::open(fileName_);
  if (!lines) {
    const std::string text = "Blad otwarcia pliku " + fileName_ + "!";
    hostRuntime().warning(text);
    hostRuntime().closeSql();
    result_.outcome = ImportOutcome::Refused;
    result_.message = text;
    return false;
  }
  lines_.emplace(std::move(*lines));
  const std::string logPath = request_.logPath.empty() ? import::ImportLog::defaultPath() : request_.logPath;
  result_.logPath = logPath;
  if (Status s = log_.open(logPath); !s) {
    hostRuntime().warning("Nie można utworzyć pliku " + logPath + "!");
    result_.outcome = ImportOutcome::Refused;
    result_.message = s.message();
    return false;
  }
  if (Status writable = hostRuntime().gateway().checkWritable(); !writable) {
    const std::string text = "Baza danych jest tylko do odczytu. Import nie został wykonany.";
    log_.line("Nie mozna rozpoczac transakcji: " + writable.message());
    hostRuntime().warning(text + "|" + writable.message());
    result_.outcome = ImportOutcome::Refused;
    result_.message = text + " " + writable.message();
    // Unlike the two refusals above, this one comes after the log was opened, so it goes through
    // close().
    close();
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName_, ec);
  // Rounds the size divided by 13 to the nearest whole number: 1300 bytes give 1306 / 13 = 100
  // lines. It serves the percentage alone. The result is at least 1, also when the size cannot be
  // read.
  estimatedLines_ = ec ? 1 : std::max<long long>(1, static_cast<long long>((size + 6) / 13));
  // A code left by an earlier import or export would otherwise end this one at its first step.
  stopCode() = exchange::kRunning;
  builder_.company().reset();
  check_ = std::make_unique<import::FileCheck>(
      &log_, import::FileCheckOptions{.content = import::FileContent::Documents,
                                      .scope = import::CheckScope::FirstError,
                                      .onFinding = {},
                                      .observer = nullptr});
  // Lets the check compare a table's columns and flags with the target database, so that a
  // mismatch can be found before the transaction is open.
  check_->setColumnCheck([this](std::string_view table, const std::vector<std::string>& names,
                                std::string_view flags) { return columns_.mismatch(table, names, flags); });
  progress_.setTitle(std::string(kCheckTitle));
  progress_.setLine(kTextLine, std::string(kCheckTitle));
  progress_.setPercent(0);
  return true;
}

bool DocumentImportJob::step() {
  // An interruption only sets the stop code here. The phases test it themselves, because what has
  // to be undone differs: the check has changed no data, while a module may have its rules lifted.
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

void DocumentImportJob::stepCheck() {
  // No transaction has been begun in this phase, so a stop fills in the result and closes without
  // the rollback that abort() does.
  if (stopCode() != exchange::kRunning) {
    log_.line("Import przerwany przez użytkownika");
    result_.outcome = ImportOutcome::Stopped;
    result_.stopCode = exchange::kStoppedByUser;
    result_.message = std::string(kStoppedMessage);
    hostRuntime().closeSql();
    close();
    return;
  }
  std::string line;
  // next() gives false both at the end of the file and on a read error; the reader's status tells
  // the two apart, and the check is told which one it was.
  if (lines_->next(line)) {
    check_->feed(line, lines_->lineNumber(), lines_->lastLineCut());
    showPercent(std::min<long long>(lines_->lineNumber(), estimatedLines_), estimatedLines_);
  } else if (!lines_->status()) {
    check_->readFailed(lines_->status());
  } else {
    check_->finish(lines_->lineNumber());
  }
  if (!check_->over()) return;
  if (check_->invalid() || !lines_->status()) {
    const std::string text = "Plik importowany nieprawidlowy (szczegóły w pliku mag_import_log.txt)";
    hostRuntime().warning(text);
    hostRuntime().closeSql();
    result_.outcome = ImportOutcome::Refused;
    // The prompt names a fixed log file, while the result carries the path in use, which a request
    // may have changed.
    result_.message = "Plik importowany nieprawidlowy (szczegóły w pliku " + log_.path() + ")";
    close();
    return;
  }
  // Kept for the second pass, where the counts become the total behind the percentage. seek()
  // replaces the kind with the one each module line names.
  counts_ = check_->declaredCounts();
  kind_ = check_->documentKind();
  phase_ = Phase::Begin;
}

void DocumentImportJob::begin() {
  HostRuntime& host = hostRuntime();
  log_.line("Plik importu poprawny");
  // Set before the transaction begins, so that the server reads date texts as year, month, day.
  // The refusal below, finish() and abort() set the order back.
  setDateOrder("SET DATEFORMAT ymd");
  // One transaction spans the whole second pass with all its modules, so a late failure undoes the
  // earlier modules too. If it cannot begin, just the date order has to be put back, which is why
  // this refusal does not go through abort().
  if (Status s = host.gateway().begin(TransactionKind::Write); !s) {
    const std::string text =
        "Baza danych jest zajęta (trwa inny import lub zapis innego użytkownika). Import nie został "
        "wykonany.";
    log_.line("Nie mozna rozpoczac transakcji: " + s.message());
    host.warning(text + "|" + s.message());
    setDateOrder("SET DATEFORMAT ydm");
    result_.outcome = ImportOutcome::Refused;
    result_.message = text + " " + s.message();
    host.closeSql();
    close();
    return;
  }
  transaction_ = true;
  // The rows of a document file belong to the session's company.
  builder_.company().newId = idText(session().GLO_ID_FIRMY);
  // The check has read through its reader, so the second pass opens the file again and starts at
  // the first line. From here on there is a transaction to undo, and errors go through abort().
  auto lines = exchange::ExchangeLineReader::open(fileName_);
  if (!lines) return abort(ImportOutcome::Failed, lines.status().message());
  lines_.emplace(std::move(*lines));
  reader_ = std::make_unique<import::SectionReader>(*lines_, store_, log_, exchange::ParseFrom::File);
  // A failed load is logged and does not end the import.
  if (Status s = import::loadArticleTransferList(); !s) {
    log_.line("Blad odczytu listy pol artykulu (ARTYKUL_POLA_IE): " + s.message());
  }
  builder_.setArticleTransferList(
      [](std::string_view name) { return import::articleTransferList().contains(name); });
  progress_.setTitle(std::string(kWindowTitle));
  phase_ = Phase::Seek;
}

void DocumentImportJob::seek() {
  if (stopCode() != exchange::kRunning) return stopped();
  auto next = reader_->nextModule();
  if (!next) {
    // A file that ends without its end mark gets a message of its own; other errors carry the
    // reader's text. Both undo the modules already read.
    return abort(ImportOutcome::Failed,
                 reader_->endOfFile() ? "Brak znacznika konca eksportu </ED>" : next.status().message());
  }
  if (next->endOfExport) {
    phase_ = Phase::Finish;
    return;
  }
  kind_ = exchange::documentKindByModule(next->name);
  if (!kind_) return abort(ImportOutcome::Failed, "Nieznany modul w linii " + std::to_string(next->line));
  DocumentExchangeState& st = doc_.state;
  // The modes a caller left unset follow the file (a positions file needs
  // its given document or order, which the caller sets).
  if (st.documentMode == 0 && st.orderMode == 0) setModesForKind(st, *kind_);
  log_.line(moduleLogLine(*kind_));

  tables_.clear();
  for (const exchange::ExchangeTable& t : exchange::documentTables(*kind_)) tables_.push_back(t.name);
  expected_ = tables_.size();
  // The internet order formats have section counts of their own, while tables_ stays the full list
  // for orders: it says which names are known, not how many sections must come.
  if (*kind_ == DocumentKind::Orders && st.internetOrderFormat) {
    expected_ = st.shortInternetOrderFormat ? exchange::kShortInternetOrderSections
                                            : exchange::kInternetOrderSections;
  }
  const std::string title = moduleTitle(st);
  progress_.setTitle(title);
  progress_.setLine(kModuleLine, title);

  // Rows of the import may pass through states the two rules would refuse.
  // A failed drop is ignored: the rule is then absent already.
  (void)sql::execSql(kDropAccountConstraint);
  hostRuntime().closeSql();
  (void)sql::execSql(kDropRelatedIndex);
  hostRuntime().closeSql();
  // Set whatever the two drops returned, so endModule() tries the restore in each case.
  rulesLifted_ = true;

  moduleTotal_ = 0;
  // Adds up the counts of this module's sections alone: counts of 10, 5 and 20 with two expected
  // sections give 15. The second bound covers a file that declares fewer counts than the module
  // could have.
  for (std::size_t i = 0; i < expected_ && countIndex_ + i < counts_.size(); ++i) {
    moduleTotal_ += counts_[countIndex_ + i];
  }
  moduleDone_ = 0;
  section_ = 0;
  articlesRead_ = false;
  articlesAsked_ = false;
  phase_ = Phase::SectionOpen;
}

// Takes the answer about default prices from the request, or asks the user, or gives up with the
// question left unanswered. False means the import cannot go on: either abort() has run and the
// phase is Done, or just the stop code is set and the caller still has to end the module.
bool DocumentImportJob::approveArticles() {
  HostRuntime& host = hostRuntime();
  bool prices = false;
  if (doc_.defaultPriceAnswer) {
    prices = *doc_.defaultPriceAnswer;
  } else if (doc_.askUnanswered) {
    // Only the answer 2 passes 1 to the procedure; any other answer passes 0.
    prices = host.question(kDefaultPriceQuestion) == 2;
  } else {
    // The first open question is kept, so one that a rule recorded earlier is the one reported.
    if (context_.unansweredQuestion.empty()) context_.unansweredQuestion = std::string(kDefaultPriceQuestion);
    stopCode() = exchange::kStoppedByUser;
    return false;
  }
  const Sql call = prices ? Sql("call AL_ZATWIERDZ_ARTYKUL(1)") : Sql("call AL_ZATWIERDZ_ARTYKUL(0)");
  if (sql::execSql(call) == 0) {
    host.closeSql();
    return true;
  }
  const std::string error = host.errorText();
  host.closeSql();
  log_.line("Blad zatwierdzania artykulow: " + error);
  // The user's answer decides: true goes on with the import although the procedure failed, false
  // undoes everything through abort().
  if (!host.fatalError(error)) {
    abort(ImportOutcome::Failed, "AL_ZATWIERDZ_ARTYKUL: " + error);
    return false;
  }
  return true;
}

void DocumentImportJob::openSection() {
  // A stop leads to the module's end as well and not straight to stopped(), so that endModule()
  // deals with the lifted rules first.
  if (stopCode() != exchange::kRunning || section_ >= expected_) {
    phase_ = Phase::ModuleEnd;
    return;
  }
  auto head = reader_->open(tables_);
  if (!head) {
    // Fewer sections than the module holds: the module ends here.
    log_.line("Koniec modulu po " + std::to_string(section_) + " z " + std::to_string(expected_) +
              " sekcji: " + head.status().message());
    phase_ = Phase::ModuleEnd;
    return;
  }
  std::string_view table = head->table;
  // A section whose name is not in tables_ is shown under the name the file gives it. It is still
  // read to its end, but without key columns, mapping table or rule.
  const std::string shown = head->known() ? std::string(table) : head->fileName;

  if (table == "ARTYKUL") articlesRead_ = true;
  // The articles are approved before the first product definition is read, unless they are
  // approved already. articlesAsked_ keeps endModule() from doing it a second time.
  if (table == "DEFINICJA_PRODUKTU" && !import::articlesApproved()) {
    articlesAsked_ = true;
    if (!approveArticles()) {
      // After abort() the phase is Done and has to stay so. After an unanswered question the
      // lifted rules and the transaction are still to be dealt with.
      if (phase_ != Phase::Done) phase_ = Phase::ModuleEnd;
      return;
    }
  }
  if (table == "KONTAKT") {
    import::translateContractorPayers(log_, idText(session().GLO_ID_FIRMY));
  }

  std::vector<std::string> keys;
  if (head->known()) {
    // If the key columns cannot be read, the list stays empty and the section is imported all the
    // same.
    if (auto read = import::readKeyColumns(table, true)) keys = std::move(*read);
  }
  builder_.beginSection(keys);
  log_.line("Import tabeli " + shown);
  progress_.setLine(kTableLine, "Import tabeli " + shown);
  if (const import::MappingTable* mapping = head->known() ? import::documentMappingTable(table) : nullptr) {
    // A failure is logged and the section goes on. A table is listed in created_ once, even if
    // several modules use it, and that list is what the clean-up drops.
    if (Status s = import::createMappingTable(*mapping); !s) {
      log_.line("  Blad tworzenia tabeli " + mapping->name);
      log_.line("      blad:" + s.message());
    } else if (std::find(created_.begin(), created_.end(), mapping->name) == created_.end()) {
      created_.push_back(mapping->name);
    }
  }
  if (Status s = reader_->readHead(); !s) return abort(ImportOutcome::Failed, s.message());

  import::TableStats& stats = result_.tables.emplace_back();
  stats.module = std::string(exchange::documentModule(*kind_).name);
  stats.table = shown;
  context_.table = head->known() ? table : std::string_view();
  context_.flags = reader_->flags();
  context_.sectionRows = reader_->rowCount();
  // Starts empty for each section, so that endSection() resolves entries of this table alone.
  context_.pending.clear();
  rule_ = head->known() ? documentRuleFor(table) : nullptr;
  phase_ = Phase::Rows;
}

// Called for each line and row, but the window is touched only when the whole percentage changes:
// with 1000 rows that is about every tenth call.
void DocumentImportJob::showPercent(long long done, long long total) {
  const int percent = ProgressWindow::percentOf(done, total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  progress_.setPercent(percent);
}

void DocumentImportJob::readRow() {
  if (stopCode() != exchange::kRunning) {
    phase_ = Phase::ModuleEnd;
    return;
  }
  auto more = reader_->nextRow();
  // There are two levels here: an error result means the file could not be read on and the import
  // is undone, while a good result holding false means the section has no rows left.
  if (!more) return abort(ImportOutcome::Failed, more.status().message());
  if (!*more) return endSection();
  import::TableStats& stats = result_.tables.back();
  ++stats.read;
  context_.stats = &stats;
  if (rule_) rule_(context_, doc_);
  hostRuntime().closeSql();
  progress_.addRows();
  const std::uint64_t done = moduleDone_ + reader_->rowsRead();
  showPercent(static_cast<long long>(done), static_cast<long long>(moduleTotal_));
  if (stopCode() != exchange::kRunning) phase_ = Phase::ModuleEnd;
}

void DocumentImportJob::endSection() {
  // Comes first, while context_ still describes this table; the next section replaces its name,
  // flags and pending entries.
  context_.resolvePending();
  // The finished section's full count becomes the base for the next one: after sections of 40 and
  // 10 rows, the fifth row of the third counts as 55.
  moduleDone_ += reader_->rowCount();
  ++countIndex_;
  ++section_;
  progress_.addTable();
  phase_ = Phase::SectionOpen;
}

void DocumentImportJob::endModule() {
  HostRuntime& host = hostRuntime();
  // Restoring comes before the stop test and the approval. The server checks the existing rows
  // when it recreates the rules, so imported duplicates show up here as a failed statement. The
  // second restore is tried only after the first succeeded, and error then holds the text of the
  // one that failed.
  if (rulesLifted_) {
    rulesLifted_ = false;
    bool ok = sql::execSql(kRestoreAccountConstraint) == 0;
    std::string error = ok ? std::string() : host.errorText();
    host.closeSql();
    if (ok) {
      ok = sql::execSql(kRestoreRelatedIndex) == 0;
      if (!ok) error = host.errorText();
      host.closeSql();
    }
    if (!ok) {
      // Committing without the rule would leave the database unguarded.
      log_.line("Blad odtwarzania ograniczenia unikalnosci: " + error);
      (void)host.fatalError(error);
      return abort(ImportOutcome::Failed, "Nie udało się odtworzyć ograniczenia unikalności: " + error);
    }
  }
  if (stopCode() != exchange::kRunning) return stopped();
  // The internet order formats have no DEFINICJA_PRODUKTU section: their
  // articles are approved when the module ends.
  if (articlesRead_ && !articlesAsked_ && !import::articlesApproved()) {
    articlesAsked_ = true;
    if (!approveArticles()) {
      // Done means that abort() has already undone the import. Otherwise only the stop code was
      // set, and stopped() does the rollback.
      if (phase_ == Phase::Done) return;
      return stopped();
    }
  }
  DocumentExchangeState& st = doc_.state;
  // Approval needs the new identifiers in the mapping tables, so it runs before finish() drops
  // them. The two positions kinds are not approved here.
  if (*kind_ == DocumentKind::Documents) {
    result_.documents = approveImportedDocuments(request_.setToday, &log_);
  } else if (*kind_ == DocumentKind::Orders) {
    result_.orders = approveImportedOrders(request_.setToday, &log_);
    // Once these are cleared, a later orders module is read with the full table list unless the
    // flags are set again.
    st.internetOrderFormat = false;
    st.shortInternetOrderFormat = false;
  }
  if (phase_ == Phase::Done) return;
  if (stopCode() != exchange::kRunning) return stopped();
  phase_ = Phase::Seek;
}

void DocumentImportJob::dropMappingTables() {
  // Every mapping table this import made, those of the clean-up list too.
  import::dropMappingTables(created_);
  created_.clear();
}

void DocumentImportJob::finish() {
  HostRuntime& host = hostRuntime();
  // Puts back the order that begin() changed; a failure is logged and does not hold up the commit.
  setDateOrder("SET DATEFORMAT ydm");
  progress_.setLine(kModuleLine, "");
  progress_.setLine(kTableLine, "");
  progress_.setLine(kRuleLine, "");
  progress_.setTitle(std::string(kCleanupText));
  // Dropped inside the transaction: no other connection ever sees them.
  dropMappingTables();
  // A trial run does the same work as a real import, approvals included, and differs only in this
  // rollback, so its report shows what the import would have done.
  if (request_.dryRun) {
    const Status rolledBack = host.gateway().rollback();
    sql::forgetTableVersions();
    transaction_ = false;
    if (!rolledBack) {
      log_.line("Blad wycofania transakcji: " + rolledBack.message());
      return abort(ImportOutcome::Failed, "Nie udało się wycofać importu: " + rolledBack.message());
    }
    log_.line("Import probny: zmiany wycofane");
  } else {
    const Status committed = host.gateway().commit();
    if (!committed) {
      log_.line("Blad zatwierdzania transakcji: " + committed.message());
      // transaction_ is still true here, so abort() also rolls back if the gateway reports that
      // the transaction is still open.
      return abort(ImportOutcome::Failed, "Nie udało się zatwierdzić importu: " + committed.message());
    }
    transaction_ = false;
  }
  host.closeSql();
  result_.report = doc_.importReport;
  result_.skipped = doc_.skipped;
  DocumentExchangeState& st = doc_.state;
  // With both modes at 0, the next import takes them from its own file unless its caller sets them
  // first.
  st.documentMode = 0;
  st.orderMode = 0;
  close();
}

void DocumentImportJob::stopped() {
  // Falls back to the user's stop, so that a stopped result never carries the code of a running
  // import.
  result_.stopCode = stopCode() == exchange::kRunning ? exchange::kStoppedByUser : stopCode();
  log_.line(std::string(kStoppedLine));
  abort(ImportOutcome::Stopped, std::string(kStoppedMessage));
}

// The common end of failed and stopped imports: closes the query, undoes the changes, puts the
// date order back and fills the result. close() then releases the reader and the file, so a method
// that calls this has to return without using them again.
void DocumentImportJob::abort(ImportOutcome outcome, std::string message) {
  HostRuntime& host = hostRuntime();
  host.closeSql();
  if (rulesLifted_) {
    // The rollback puts the two rules back with everything else.
    rulesLifted_ = false;
  }
  // The rollback also removes the mapping tables, which were made inside the transaction. When no
  // transaction is open, they are dropped by name instead.
  if (transaction_ && host.gateway().inTransaction()) {
    (void)host.gateway().rollback();
    sql::forgetTableVersions();
  } else {
    dropMappingTables();
  }
  created_.clear();
  transaction_ = false;
  setDateOrder("SET DATEFORMAT ydm");
  // A stop has already been logged by stopped(), so only a failure writes its line here.
  if (outcome == ImportOutcome::Failed) log_.line("Import przerwany: " + message);
  result_.outcome = outcome;
  result_.message = std::move(message);
  result_.report = doc_.importReport;
  result_.skipped = doc_.skipped;
  if (outcome == ImportOutcome::Stopped && result_.stopCode == 0) result_.stopCode = stopCode();
  close();
}

void DocumentImportJob::setDateOrder(const Sql& statement) {
  HostRuntime& host = hostRuntime();
  if (sql::execSql(statement) != 0) {
    // The failure is only logged, because the callers include the ways out of the import, which
    // must run to their end.
    log_.line("Blad ustawienia formatu daty (" + statement.literalText() + "): " + host.errorText());
  }
  host.closeSql();
}

void DocumentImportJob::close() {
  (void)log_.close();
  // The section reader works on the object in lines_, so it is released first.
  reader_.reset();
  lines_.reset();
  phase_ = Phase::Done;
}

// Reads a column of the current row for both lookup functions. The name is trimmed and cut to 49
// characters, the value to 500. A value that begins with a point gets a leading zero, ".5"
// becoming "0.5"; for positions the exact text "brak" gives "0". Outside an import the result is
// empty.
std::string lookup(std::string_view column, bool position) {
  const import::RowStore* row = currentRow();
  if (!row) return {};
  std::string name = text::left(text::trim(column), 49);
  std::string value = text::left(row->value(name), 500);
  if (position && value == "brak") return "0";
  if (!value.empty() && value.front() == '.') value.insert(0, "0");
  return value;
}

}  // namespace

bool& givenDocumentReceipt() {
  thread_local bool receipt = false;
  return receipt;
}

void setModesForKind(DocumentExchangeState& state, DocumentKind kind) {
  // Both are cleared first, so that exactly one is set afterwards and exportKind() leads back to
  // the same kind.
  state.documentMode = 0;
  state.orderMode = 0;
  switch (kind) {
    case DocumentKind::DocumentPositions:
      state.documentMode = 2;
      break;
    case DocumentKind::Documents:
      state.documentMode = 1;
      break;
    case DocumentKind::OrderPositions:
      state.orderMode = 2;
      break;
    case DocumentKind::Orders:
      state.orderMode = 1;
      break;
  }
}

std::string lookupValue(std::string_view column) { return lookup(column, false); }
std::string lookupPositionValue(std::string_view column) { return lookup(column, true); }

int importModuleStep(int line) { return line; }
int importSectionStep(int line, std::string_view /*table*/) { return line; }

void checkStop() {
  if (stopCode() == exchange::kRunning) return;
  // A running job ends through its own path, so that its result, log and date order are dealt
  // with. Without a job there is just the open transaction to roll back and the query to close.
  if (DocumentImportJob* job = runningJob()) {
    job->stopCheck();
    return;
  }
  HostRuntime& host = hostRuntime();
  if (host.gateway().inTransaction()) {
    (void)host.gateway().rollback();
    sql::forgetTableVersions();
  }
  host.closeSql();
}

// Approves the receipts whose new identifiers stand in the mapping table, one after another. An
// entry is added before the approval is tried, so the result also lists documents that failed,
// with approved left unset. Other modes than 1 give an empty list.
std::vector<ApprovedDocument> approveImportedDocuments(bool setToday, import::ImportLog* log) {
  std::vector<ApprovedDocument> out;
  const DocumentExchangeState& st = exchangeState();
  if (st.documentMode != 1) return out;
  HostRuntime& host = hostRuntime();
  const Session& s = session();
  const SqlId company = SqlId::ofHost(s.GLO_ID_FIRMY);
  const SqlId warehouse = SqlId::ofHost(s.GLO_ID_MAGAZYNU);
  const std::vector<SqlId> ids = newIds("SELECT COUNT(ID_NOWE) FROM DOKUMENT_MAGAZYNOWY_TYM",
                                        "SELECT ID_NOWE FROM DOKUMENT_MAGAZYNOWY_TYM");
  for (const SqlId& id : ids) {
    const std::vector<std::string> row = firstRow(
        "SELECT NUMER, DATA, ID_KONTRAHENTA, ID_MAGAZYNU_DOCELOWEGO, WARTOSC_NETTO, WARTOSC_BRUTTO, SYM_WAL, "
        "ID_PRACOWNIKA, OPIS FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=" +
            Sql(id),
        9);
    if (row.empty()) continue;
    ApprovedDocument& done = out.emplace_back();
    done.id = id.str();
    // Uses the number as it was imported, read before the approval. The whole note is cut to 199
    // characters, so long company or warehouse names can push the number out of it.
    const std::string note = text::left("Dokument eksportowany z  " + st.sourceCompanyName + "/" +
                                            st.sourceWarehouseName + ". Numer dokumentu MW:" + row[0],
                                        199);
    const SqlId type =
        SqlId::parse(
            text::trim(sql::funcSql("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO WHERE ID_FIRMY=" +
                                    Sql(company) + " AND SYGNATURA='MP'")))
            .value_or(SqlId());
    host.closeSql();
    if (!import::isPositive(type.text())) {
      // Without the MP type there is nothing to approve the receipt as.
      logLine(log, "Blad zatwierdzania dokumentu " + row[0] + ": brak typu dokumentu MP");
      continue;
    }
    HostRuntime::NumberingFormat numbering;
    if (host.numberingFormat(1, std::atof(type.str().c_str()), s.GLO_ID_MAGAZYNU, numbering) != 1) {
      numbering.flag2 = 2;
    }
    // Either today's day number or the document's own date, passed on as the same kind of plain
    // number.
    const Sql date = setToday ? Sql::integer(today()) : numberOr0(row[1]);
    const SqlId target = SqlId::parse(row[3]).value_or(SqlId());
    // The arguments go by position, so the order here must match the procedure's. Texts are cut to
    // length before quoting, and values from the row pass through the number helpers, so an empty
    // column becomes 0. A price update setting of 1 or 2 is passed as 1, any other as 0.
    const Sql call =
        "call JL_ZatwierdzDokumentMagazynowy(" + Sql(id) + ", " + Sql(type) + ", 'MP', " + date + ", " +
        numberOr0(row[2]) + ", " + Sql(target) + ", 1, 0, " + fourDecimals(row[4]) + ", " +
        fourDecimals(row[5]) + ", 0, '0', " + Sql::quoted(text::left(numbering.format, 49)) + ", " +
        Sql::integer(numbering.flag1) + ", 1, " + Sql::integer(numbering.flag3) + ", " + Sql(company) + ", " +
        Sql(warehouse) + ", " + Sql::quoted(text::left(row[6], 10)) + ", 0, 0, " +
        Sql::integer(st.priceUpdate == 1 || st.priceUpdate == 2 ? 1 : 0) + ", 0, 0, " +
        Sql(SqlId::ofHost(s.GLO_ID_KASY)) + ", 0, 0, " + Sql(SqlId::ofHost(s.GLO_ID_UZYTKOWNIKA)) + ", " +
        numberOr0(row[7]) + ", " + Sql::quoted(text::left(row[8], 1000)) + ", 0, '', 0)";
    if (sql::execSql(call) != 0) {
      const std::string error = host.errorText();
      host.closeSql();
      // A warning and not the fatal prompt: one document that is refused does not keep the others
      // from being approved.
      host.warning(error);
      // The document stays a draft; its note and target stay as imported.
      if (log && log->isOpen()) {
        log->updateFailure("DOKUMENT_MAGAZYNOWY", "ID_DOK_MAGAZYNOWEGO", id.str(), id.str(), error);
      }
      continue;
    }
    host.closeSql();
    // Written after the approval, and only for approved documents. A target that is missing or not
    // positive is stored as NULL, not as 0.
    const Sql update = "UPDATE DOKUMENT_MAGAZYNOWY SET ID_MAGAZYNU_DOCELOWEGO=" +
                       (import::isPositive(target.text()) ? Sql(target) : Sql::null()) +
                       ", UWAGI=" + Sql::quoted(note) + " WHERE ID_DOK_MAGAZYNOWEGO=" + Sql(id);
    if (sql::execSql(update) != 0) {
      const std::string error = host.errorText();
      host.closeSql();
      (void)host.fatalError(error);
    }
    host.closeSql();
    // Set even if the update of target and note failed, since the approval itself has gone through
    // by then.
    done.approved = true;
    // Read again from the table, because the approval may have given the document another number
    // than the one in row[0].
    done.number = text::trim(
        sql::funcSql("SELECT NUMER FROM DOKUMENT_MAGAZYNOWY WHERE ID_DOK_MAGAZYNOWEGO=" + Sql(id)));
    host.closeSql();
  }
  return out;
}

// Does for orders what approveImportedDocuments does for receipts, with the same meaning of the
// result: an entry without approved is an order whose approval failed. It returns an empty list
// unless the order mode is 1.
std::vector<ApprovedDocument> approveImportedOrders(bool setToday, import::ImportLog* log) {
  std::vector<ApprovedDocument> out;
  const DocumentExchangeState& st = exchangeState();
  if (st.orderMode != 1) return out;
  HostRuntime& host = hostRuntime();
  const Session& s = session();
  const SqlId company = SqlId::ofHost(s.GLO_ID_FIRMY);
  const std::vector<SqlId> ids =
      newIds("SELECT COUNT(ID_NOWE) FROM ZAMOWIENIE_TYM", "SELECT ID_NOWE FROM ZAMOWIENIE_TYM");
  for (const SqlId& id : ids) {
    const std::vector<std::string> row = firstRow(
        "SELECT ID_KONTRAHENTA, RODZAJ, ID_PLATNIKA, ID_ODBIORCY, DATA, DATA_REALIZACJI, WARTOSC_NETTO, "
        "TERMIN_PLATNOSCI, FORMA_PLATNOSCI, NR_ZAMOWIENIA_KLIENTA, ID_PRACOWNIKA, KURS_WALUTY, "
        "PRZELICZNIK_KURSU, SYM_WAL, RODZAJ_CENY, RABAT, OPIS FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=" +
            Sql(id),
        17);
    if (row.empty()) continue;
    ApprovedDocument& done = out.emplace_back();
    done.id = id.str();
    // RODZAJ 1 selects the document type ZO; any other value, an empty one included, selects ZD.
    const bool customer = std::atoi(row[1].c_str()) == 1;
    const Sql typeQuery = customer ? Sql("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO with (nolock) WHERE "
                                         "SYGNATURA='ZO' AND ID_FIRMY=")
                                   : Sql("SELECT ID_TYPU FROM TYP_DOKUMENTU_MAGAZYNOWEGO with (nolock) WHERE "
                                         "SYGNATURA='ZD' AND ID_FIRMY=");
    const SqlId type = SqlId::parse(text::trim(sql::funcSql(typeQuery + Sql(company)))).value_or(SqlId());
    host.closeSql();
    HostRuntime::NumberingFormat numbering;
    // If the host gives no numbering format for this type, the defaults are used with flag2 at 2,
    // which goes into the call below.
    if (host.numberingFormat(2, std::atof(type.str().c_str()), s.GLO_ID_MAGAZYNU, numbering) != 1) {
      numbering.flag2 = 2;
    }
    long long date = std::atoll(row[4].c_str());
    long long second = std::atoll(row[5].c_str());
    if (setToday) {
      // Both dates move by the same number of days, so the time between them is kept: with today
      // at 80100, dates 80000 and 80014 become 80100 and 80114.
      const long long shift = today() - date;
      date += shift;
      // An empty second date stays empty.
      if (second > 0) second += shift;
    }
    const double rabat = std::atof(row[15].c_str());
    char rabatText[32];
    // The procedure gets the amount without its sign and the direction as a separate argument:
    // -5.5 is passed as 5.50 with 2, and 5.5 as 5.50 with 0.
    std::snprintf(rabatText, sizeof rabatText, "%.2f", std::fabs(rabat));
    char rate[48];
    std::snprintf(rate, sizeof rate, "%.8f", std::atof(row[11].c_str()));
    const double net = std::atof(row[6].c_str());
    // The arguments go by position and must keep the procedure's order. An empty column becomes 0
    // through numberOr0, and a net value of zero is passed as plain 0 without decimals.
    const Sql call = "call RM_ZatwierdzZamowienie(" + Sql(id) + ", " + numberOr0(row[0]) + ", " + Sql(type) +
                     ", " + Sql::quoted(id.str()) + ", " + Sql::quoted(text::left(numbering.format, 49)) +
                     ", " + Sql::integer(numbering.flag1) + ", " + Sql::integer(numbering.flag2) + ", " +
                     Sql::integer(numbering.flag3) + ", 0, " + numberOr0(row[3]) + ", " + numberOr0(row[2]) +
                     ", " + Sql::integer(date) + ", " + Sql::integer(second) + ", " +
                     (net == 0 ? Sql("0") : fourDecimals(row[6])) + ", " + numberOr0(row[7]) + ", " +
                     numberOr0(row[8]) + ", " + Sql::quoted(row[9]) + ", " + Sql::integer(customer ? 1 : 0) +
                     ", " + numberOr0(row[10]) + ", " + numberOr0(rate) + ", " + numberOr0(row[12]) + ", " +
                     Sql::quoted(text::left(row[13], 3)) + ", " + numberOr0(row[14]) + ", 1, 0, " +
                     numberOr0(rabatText) + ", " + Sql::integer(rabat < 0 ? 2 : 0) + ", " +
                     Sql::quoted(text::left(row[16], 1000)) + ")";
    if (sql::execSql(call) != 0) {
      const std::string error = host.errorText();
      host.closeSql();
      if (log && log->isOpen()) log->updateFailure("ZAMOWIENIE", "ID_ZAMOWIENIA", id.str(), id.str(), error);
      (void)host.fatalError(error);
      // The answer to the prompt is not used: the loop goes on with the next order, and this one
      // stays in the result as not approved.
      continue;
    }
    host.closeSql();
    done.approved = true;
    done.number = text::trim(sql::funcSql("SELECT NUMER FROM ZAMOWIENIE WHERE ID_ZAMOWIENIA=" + Sql(id)));
    host.closeSql();
  }
  return out;
}

// Runs one import from start to end on the calling thread. The window is created before the job,
// which refers to it. If open() refuses, the loop is never entered and the result carries the
// reason.
DocumentImportResult runDocumentImport(const DocumentImportRequest& request) {
  ProgressWindow progress{std::string(kWindowName), std::string(kWindowTitle)};
  DocumentImportJob job(request, progress);
  Session& s = session();
  s.GLO_MODUL_TRAVEX = 1;
  if (job.open()) progress.runToEnd(job, import::askImportStop, request.toolkit);
  s.GLO_MODUL_TRAVEX = 0;
  DocumentImportResult result = job.result();
  // Only a finished import clears the stop code; after a stop or a failure it stays as it is for
  // the caller to read.
  if (result.outcome == ImportOutcome::Finished) stopCode() = exchange::kRunning;
  return result;
}

}  // namespace travex::documents
