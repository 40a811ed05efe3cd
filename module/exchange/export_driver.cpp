/*
 * Runs the master-data export as a state machine that does one phase's work per step() call. After
 * the opening and the header, each module of the plan passes through its start, its sections and
 * its end, with module_ and table_ as the cursors; past the last module the file is finished. The
 * inherited writer_, state_ and section_ carry the data. A stop does not jump to the end: the
 * phases still run, with counting and further sections left out.
 */
#include "module/exchange/export_driver.hpp"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "module/exchange/exchange_modules.hpp"
#include "module/exchange/export_file_job.hpp"
#include "module/exchange/export_progress.hpp"
#include "module/exchange/export_selection.hpp"
#include "module/exchange/export_tables.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/frame/text.hpp"
#include "module/kernel/progress_window.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::exchange {
namespace {

// Counted from zero and applied to a SELECT *, so it holds only while the table keeps its column
// order.
constexpr std::size_t kVersionColumn = 4;  // the fifth column

class ExportJob : public ExportFileJob {
 public:
  ExportJob(const ExportRequest& request, ProgressWindow& progress)
      : ExportFileJob(request.sink, request.fileName, progress),
        request_(request),
        plan_(exportPlan(request.options)) {}

  // One tick's work; false when the export is over.
  bool step();

 private:
  enum class Phase { Open, Header, ModuleBegin, Section, Rows, Finish, Done };

  void writeHeader();
  void beginModule();
  void nextSection();

  const ExportRequest& request_;
  std::vector<ModulePlan> plan_;
  Phase phase_ = Phase::Open;
  std::size_t module_ = 0;
  std::size_t table_ = 0;
  std::vector<std::optional<std::uint64_t>> counts_;  // of the module's sections
};

bool ExportJob::step() {
  if (!stopCode() && request_.interrupted && request_.interrupted()) stopByUser();
  switch (phase_) {
    case Phase::Open:
      // Without a file there is no writer or state to finish, so a failed opening goes straight to
      // Done and skips finishFile().
      phase_ = openFile(masterDataStyle()) ? Phase::Header : Phase::Done;
      break;
    case Phase::Header:
      writeHeader();
      break;
    case Phase::ModuleBegin:
      beginModule();
      break;
    case Phase::Section:
      nextSection();
      break;
    case Phase::Rows:
      // sectionRow() has already ended and freed the section when it returns false; only the table
      // index is left to move.
      if (!sectionRow()) {
        ++table_;
        phase_ = Phase::Section;
      }
      break;
    case Phase::Finish:
      finishFile(false);
      phase_ = Phase::Done;
      break;
    case Phase::Done:
      break;
  }
  return phase_ != Phase::Done;
}

void ExportJob::writeHeader() {
  HeaderGroup header;
  header.databaseName = databaseNameFromOwner(session().GLO_OWNERNAME);
  auto version =
      sql::firstValue(state_->gateway, "SELECT * FROM ZELTADBSTATE WHERE PRGKOD=3", kVersionColumn);
  if (!version) {
    hostRuntime().fatalError(version.status().message());
  } else if (*version) {
    header.versionText = text::trim(**version);
  }
  header.descriptionLines = {masterModulesLine(headerModuleNames(request_.options))};
  header.exportedAt = request_.clock ? request_.clock() : localTimestamp();
  if (Status s = writer_->writeHeaderGroup(header); !s) {
    // A refused element leaves the writer's status good, while a failed write to the sink does
    // not; that tells Refused from File.
    const bool file = !writer_->status();
    hostRuntime().warning(s.message());
    state_->stop(file ? StopReason::File : StopReason::Refused, s.message());
  }
  state_->moduleRows = 0;
  phase_ = Phase::ModuleBegin;
}

void ExportJob::beginModule() {
  // With two modules module_ runs 0, 1, 2 and the third call ends here; an empty plan does so at
  // once.
  if (module_ >= plan_.size()) {
    phase_ = Phase::Finish;
    return;
  }
  const ModulePlan& m = plan_[module_];
  // The module's total is the sum of its sections' row counts, each counted
  // here once and handed to its section. A count that fails is left to its
  // section, which counts again and reports the failure where it belongs.
  state_->moduleTotal = 0;
  // One empty entry per table keeps counts_[table_] valid in nextSection() even when counting was
  // skipped or failed, and drops the last module's counts.
  counts_.assign(m.tables.size(), std::nullopt);
  if (!state_->stopped()) {
    for (std::size_t i = 0; i < m.tables.size(); ++i) {
      const std::string_view table = m.tables[i].name;
      auto count = SectionWriter::countRows(state_->gateway, table,
                                            rowSelection(table, request_.options, request_.scope).where);
      if (!count) continue;
      counts_[i] = *count;
      state_->moduleTotal += static_cast<long long>(*count);
    }
  }
  state_->moduleRows = 0;
  check(writer_->writeModuleBegin(m.name, m.title));
  // The new module's title never shows the last module's percentage.
  progress_.setPercent(0);
  progress_.setLine(kProgressModuleLine, std::string(m.progressTitle));
  table_ = 0;
  phase_ = Phase::Section;
}

// Either closes the module or starts one table. After a stop the tables left over are skipped, but
// the following modules still pass through here for their end lines.
void ExportJob::nextSection() {
  const ModulePlan& m = plan_[module_];
  if (state_->stopped() || table_ >= m.tables.size()) {
    check(writer_->writeModuleEnd());
    if (m.clearsLabel) progress_.setLine(kProgressTableLine, "");
    ++module_;
    phase_ = Phase::ModuleBegin;
    return;
  }
  const ExportTable& t = m.tables[table_];
  progress_.setLine(kProgressTableLine, std::string(t.label));
  section_ = std::make_unique<SectionWriter>(*state_);
  if (section_->begin(t.name, rowSelection(t.name, request_.options, request_.scope), counts_[table_])) {
    phase_ = Phase::Rows;
    return;
  }
  // end() also follows a begin() that returned false. The phase stays Section, so the next tick
  // takes the next table or the module's end.
  section_->end();
  section_.reset();
  ++table_;
}

}  // namespace

ExportTimestamp localTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 give 2024 and 1.
  return ExportTimestamp{.year = tm.tm_year + 1900,
                         .month = tm.tm_mon + 1,
                         .day = tm.tm_mday,
                         .hour = tm.tm_hour,
                         .minute = tm.tm_min};
}

ExportResult runMasterDataExport(const ExportRequest& request) {
  stopCode() = kRunning;
  ProgressWindow progress{std::string(kExportWindowName), std::string(kExportWindowTitle)};
  progress.setTitle(std::string(kExportTitle));
  progress.setLine(kProgressTextLine, std::string(kExportText));

  // The job keeps a reference to the window, so progress is declared first and destroyed last.
  ExportJob job(request, progress);
  // A stop ends the file properly: the open section's end, the module ends
  // and the end line are still written.
  progress.runToEnd(job, askExportStop, request.toolkit);
  return job.result();
}

}  // namespace travex::exchange
