/*
 * Runs the export of documents or orders as a state machine driven by the progress window.
 * runDocumentExport builds a job, and step() does one phase's work per call until it returns
 * false. Between the header and the finish the job alternates between starting a table's section
 * and writing its rows one at a time. The job registers itself in a thread-local pointer, through
 * which the free step functions at the end act on the export their own thread is running.
 */
#include "module/documents/document_export.hpp"

#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include "module/documents/row_selection.hpp"
#include "module/exchange/exchange_header.hpp"
#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/export_file_job.hpp"
#include "module/exchange/export_progress.hpp"
#include "module/exchange/section_writer.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/progress_window.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::documents {
namespace {

using exchange::DocumentKind;
using exchange::ExportResult;
using exchange::SectionStatements;
using exchange::StopReason;

constexpr std::string_view kFileNotOpen = "Plik eksportu nie jest otwarty";
constexpr std::size_t kVersionColumn = 4;  // the fifth column

SelectionContext selectionContext(DocumentKind kind, const std::string& givenId,
                                  const exchange::ExportScope& scope) {
  SelectionContext c;
  c.kind = kind;
  // A given id that does not parse becomes the default SqlId, so the kinds that need no given
  // document can leave the text empty.
  c.givenId = SqlId::parse(givenId).value_or(SqlId());
  c.warehouse = SqlId::ofHost(scope.warehouse);
  c.user = SqlId::ofHost(scope.user);
  return c;
}

// The count and row statements of a table, with the price filter of the
// documents kind.
exchange::StatementSource statementsOf(std::string_view table, const SelectionContext& context,
                                       const SqlId& company) {
  // The source holds the context by reference, so the context must outlive it; the job passes its
  // own member. The table view and the company are copied.
  return [table, &context, company](const SqlName& /*name*/, const Sql& list) {
    std::optional<SectionStatements> s = rowSelection(list, table, context);
    if (!s) return SectionStatements{};
    if (table == "CENA" && context.kind == DocumentKind::Documents) {
      // The condition goes to the count and to the rows alike, so that the row-count line agrees
      // with the rows that follow. It is appended as text: the selection for CENA has to use the
      // alias mm and must not end in a where clause of its own.
      const Sql travelling =
          " where mm.ID_CENY in (select ID_CENY from ARTYKUL_CENA_IE where id_firmy=" + company +
          " and mm=1)";
      s->count += travelling;
      s->rows += travelling;
    }
    return *s;
  };
}

Result<long long> progressTotal(SqlGateway& gateway, const SelectionContext& context) {
  auto value = sql::firstValue(gateway, progressTotalStatement(context));
  if (!value) return value.status();
  if (!*value) return 0LL;
  // A whole number; a value of another form counts as 0 (it is only a hint).
  const std::string digits = text::trim(**value);
  // from_chars stops at the first character that is no digit: "1200" gives 1200 and "12.50" gives
  // 12. Empty text, text that starts with a letter and a number too large for the type give 0.
  long long total = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), total);
  return ec == std::errc() ? total : 0LL;
}

class DocumentExportJob;
thread_local DocumentExportJob* runningJob = nullptr;

// One export from opening the file to its end. The request is held by reference and must outlive
// the job. Copying is ruled out because runningJob points at the object itself.
class DocumentExportJob : public exchange::ExportFileJob {
 public:
  DocumentExportJob(const DocumentExportRequest& request, ProgressWindow& progress)
      : ExportFileJob(request.sink, request.fileName, progress),
        request_(request),
        context_(selectionContext(request.kind, request.givenId, request.scope)),
        company_(SqlId::ofHost(request.scope.company)),
        tables_(exchange::documentTables(request.kind)) {
    runningJob = this;
  }
  ~DocumentExportJob() {
    // Clears the pointer only while it still names this job, so a job registered later is not
    // lost.
    if (runningJob == this) runningJob = nullptr;
  }
  DocumentExportJob(const DocumentExportJob&) = delete;
  DocumentExportJob& operator=(const DocumentExportJob&) = delete;

  // One tick's work; false when the export is over.
  bool step();

  // The steps the exported procedures run.
  void writeHeader();
  void computeTotal();
  void writeSection(std::string_view table);
  void writeColumnHeader(std::string_view table);
  void writeRows(std::string_view table);

 private:
  enum class Phase { Open, Header, Total, Section, Rows, Finish, Done };

  void open();
  void nextSection();

  const DocumentExportRequest& request_;
  SelectionContext context_;
  SqlId company_;
  std::vector<exchange::ExchangeTable> tables_;
  Phase phase_ = Phase::Open;
  std::size_t table_ = 0;
};

bool DocumentExportJob::step() {
  // The caller's interruption is not polled again once a stop code is set, so an earlier reason
  // for the stop is not replaced.
  if (!exchange::stopCode() && request_.interrupted && request_.interrupted()) stopByUser();
  switch (phase_) {
    case Phase::Open:
      open();
      break;
    case Phase::Header:
      writeHeader();
      phase_ = Phase::Total;
      break;
    case Phase::Total:
      computeTotal();
      table_ = 0;
      phase_ = Phase::Section;
      break;
    case Phase::Section:
      nextSection();
      break;
    case Phase::Rows:
      // The table index moves on only when no row is left; until then the phase stays and the next
      // call writes the next row.
      if (!sectionRow()) {
        ++table_;
        phase_ = Phase::Section;
      }
      break;
    case Phase::Finish:
      finishFile(true);
      session().GLO_MODUL_TRAVEX = 0;
      phase_ = Phase::Done;
      break;
    case Phase::Done:
      break;
  }
  return phase_ != Phase::Done;
}

void DocumentExportJob::open() {
  // Marks the module as active for the session. The Finish phase clears the mark, but a file that
  // cannot be opened goes straight to Done, so that branch clears it itself.
  session().GLO_MODUL_TRAVEX = 1;
  if (!openFile(exchange::documentStyle())) {
    session().GLO_MODUL_TRAVEX = 0;
    phase_ = Phase::Done;
    return;
  }
  // The positions kind of orders needs to know whether the user has marked positions. The answer
  // goes into context_ before computeTotal and the sections build their statements from it.
  if (context_.kind == DocumentKind::OrderPositions && !state_->stopped()) {
    auto marked = orderPositionsMarked(state_->gateway, context_.user);
    if (!marked) {
      failStatement(marked.status());
    } else {
      context_.positionFilter = *marked;
    }
  }
  phase_ = Phase::Header;
}

void DocumentExportJob::writeHeader() {
  const exchange::DocumentModule& module = exchange::documentModule(context_.kind);
  SqlGateway& gateway = state_->gateway;
  exchange::HeaderGroup header;
  header.databaseName = exchange::databaseNameFromOwner(session().GLO_OWNERNAME);
  // A failure here is shown and leaves the version text empty, without setting the stop code here;
  // failures of the company and warehouse queries below go to failStatement.
  auto version = sql::firstValue(gateway, "SELECT * FROM ZELTADBSTATE WHERE PRGKOD=3", kVersionColumn);
  if (!version) {
    hostRuntime().fatalError(version.status().message());
  } else if (*version) {
    header.versionText = text::trim(**version);
  }
  header.descriptionLines.push_back("Dane eksportowane z modulu " + std::string(module.name));
  if (context_.kind == DocumentKind::Documents) {
    auto company = sql::firstValue(gateway, "SELECT NAZWA FROM FIRMA WHERE ID_FIRMY=" + company_);
    auto warehouse =
        sql::firstValue(gateway, "SELECT NAZWA FROM MAGAZYN WHERE ID_MAGAZYNU=" + context_.warehouse);
    if (!company) failStatement(company.status());
    if (!warehouse) failStatement(warehouse.status());
    header.descriptionLines.push_back("Firma:" +
                                      (company && *company ? text::trim(**company) : std::string()));
    header.descriptionLines.push_back("Magazyn:" +
                                      (warehouse && *warehouse ? text::trim(**warehouse) : std::string()));
  }
  header.exportedAt = request_.clock ? request_.clock() : exchange::localTimestamp();
  if (Status s = writer_->writeHeaderGroup(header); !s) {
    // Read before the prompt: a bad writer status means that writing the file failed, a good one
    // that the header held a value the format refused. The stop reason follows from that.
    const bool file = !writer_->status();
    hostRuntime().warning(s.message());
    state_->stop(file ? StopReason::File : StopReason::Refused, s.message());
  }
  check(writer_->writeModuleBegin(module.name, module.title));
  progress_.setTitle(std::string(module.windowTitle));
}

void DocumentExportJob::computeTotal() {
  // Both counters are reset even after a stop, so no figure of an earlier computation remains.
  state_->moduleRows = 0;
  state_->moduleTotal = 0;
  if (state_->stopped()) return;
  // Only a hint for the percentage: a failure leaves it at 0.
  if (auto total = progressTotal(state_->gateway, context_)) state_->moduleTotal = *total;
}

void DocumentExportJob::nextSection() {
  // A stop and the end of the table list share this branch, so the module's end line is written in
  // both cases.
  if (state_->stopped() || table_ >= tables_.size()) {
    check(writer_->writeModuleEnd());
    phase_ = Phase::Finish;
    return;
  }
  const exchange::ExchangeTable& t = tables_[table_];
  progress_.setLine(exchange::kProgressTableLine, std::string(t.label));
  section_ = std::make_unique<exchange::SectionWriter>(*state_);
  if (section_->begin(t.name, statementsOf(t.name, context_, company_))) {
    phase_ = Phase::Rows;
    return;
  }
  // begin() gave false, so there are no rows to step through: the section is closed at once and
  // the next call takes the next table.
  section_->end();
  section_.reset();
  ++table_;
}

// Writes a whole section in one call with a writer of its own, so the job's section_ and its
// phases are not disturbed.
void DocumentExportJob::writeSection(std::string_view table) {
  exchange::SectionWriter w(*state_);
  if (w.begin(table, statementsOf(table, context_, company_))) {
    while (w.writeRow()) {
    }
  }
  w.end();
}

void DocumentExportJob::writeColumnHeader(std::string_view table) {
  exchange::SectionWriter w(*state_);
  (void)w.writeColumns(table);  // a failure has set the stop code
}

void DocumentExportJob::writeRows(std::string_view table) {
  exchange::SectionWriter w(*state_);
  // A new writer knows no columns yet, so they are learned before the rows are opened; if either
  // step fails, no row is written.
  if (w.learnColumns(table) && w.openRows(statementsOf(table, context_, company_))) {
    while (w.writeRow()) {
    }
  }
}

bool askDocumentExportStop() { return exchange::askStop(exchange::documentStyle()); }

// The running export, or the fatal-error prompt saying there is no open file.
DocumentExportJob* openExport() {
  // Returns null after the prompt, so each caller must test the pointer before using it.
  if (runningJob == nullptr) hostRuntime().fatalError(kFileNotOpen);
  return runningJob;
}

}  // namespace

ExportResult runDocumentExport(const DocumentExportRequest& request) {
  // Cleared before the job exists; a code left by an earlier export would otherwise stop this one
  // at once.
  exchange::stopCode() = exchange::kRunning;
  ProgressWindow progress{std::string(exchange::kExportWindowName),
                          std::string(exchange::kExportWindowTitle)};
  progress.setTitle(std::string(exchange::kExportTitle));
  progress.setLine(exchange::kProgressTextLine, std::string(exchange::kExportText));
  progress.setPercent(0);
  progress.setLine(exchange::kProgressTableLine, "");

  DocumentExportJob job(request, progress);
  progress.runToEnd(job, askDocumentExportStop, request.toolkit);
  return job.result();
}

ExportResult runDocumentExportFromState() {
  DocumentExchangeState& state = exchangeState();
  DocumentExportRequest request;
  // With both modes at 0 the request keeps its default kind, Documents.
  if (std::optional<exchange::DocumentKind> kind = exportKind(state)) request.kind = *kind;
  request.givenId = idText(state.givenId);
  request.fileName = state.exportFilePath;
  ExportResult result = runDocumentExport(request);
  // Cleared after the run whatever its result, so the next export does not inherit the choice.
  state.documentMode = 0;
  state.orderMode = 0;
  return result;
}

void writeHeaderStep() {
  if (DocumentExportJob* job = openExport()) job->writeHeader();
}

void progressTotalStep() {
  // Inside an export the total goes to the job's state, where the percentage uses it. Outside one
  // it is computed with the session's scope and kept in the exchange state, with 0 for a failed
  // query.
  if (runningJob != nullptr) {
    runningJob->computeTotal();
    return;
  }
  DocumentExchangeState& state = exchangeState();
  const std::optional<DocumentKind> kind = exportKind(state);
  if (!kind) return;
  SelectionContext context = selectionContext(*kind, idText(state.givenId), exchange::sessionScope());
  auto total = progressTotal(hostRuntime().gateway(), context);
  state.progressTotal = total ? *total : 0;
}

void sectionStep(std::string_view table) {
  if (DocumentExportJob* job = openExport()) job->writeSection(table);
}

void columnHeaderStep(std::string_view table) {
  if (DocumentExportJob* job = openExport()) job->writeColumnHeader(table);
}

void rowsStep(std::string_view table) {
  if (DocumentExportJob* job = openExport()) job->writeRows(table);
}

}  // namespace travex::documents
