#include "module/exchange/export_driver.hpp"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "module/exchange/exchange_modules.hpp"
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

constexpr std::string_view kCreateFailed = "Problem z utworzeniem pliku (brak dostępu)";
constexpr std::size_t kVersionColumn = 4;  // the fifth column

class ExportJob {
 public:
  ExportJob(const ExportRequest& request, ProgressWindow& progress)
      : request_(request),
        progress_(progress),
        plan_(exportPlan(request.options)),
        log_(session().GLO_CUTEMP) {}

  // One tick's work; false when the export is over.
  bool step();
  // The user's stop between two ticks (or the window closed early).
  void stopByUser();

  ExportResult result() const;

 private:
  enum class Phase { Open, Header, ModuleBegin, Section, Rows, Finish, Done };

  void open();
  void writeHeader();
  void beginModule();
  void nextSection();
  void finish();
  void check(const Status& s);

  const ExportRequest& request_;
  ProgressWindow& progress_;
  std::vector<ModulePlan> plan_;
  Phase phase_ = Phase::Open;
  std::size_t module_ = 0;
  std::size_t table_ = 0;
  std::unique_ptr<FileSink> file_;
  ExchangeSink* sink_ = nullptr;
  std::unique_ptr<ExchangeWriter> writer_;
  std::unique_ptr<ExportState> state_;
  std::unique_ptr<SectionWriter> section_;
  std::vector<std::optional<std::uint64_t>> counts_;  // of the module's sections
  ExportLog log_;
  bool ownTransaction_ = false;
  bool created_ = false;
  bool written_ = false;
  std::string createError_;
};

void ExportJob::stopByUser() {
  if (state_) {
    state_->stop(StopReason::User, "Eksport przerwany przez użytkownika");
  } else {
    stopCode() = kStoppedByUser;
  }
}

bool ExportJob::step() {
  if (!stopCode() && request_.interrupted && request_.interrupted()) stopByUser();
  switch (phase_) {
    case Phase::Open:
      open();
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
      if (!section_->writeRow()) {
        section_->end();
        section_.reset();
        ++table_;
        phase_ = Phase::Section;
      }
      break;
    case Phase::Finish:
      finish();
      break;
    case Phase::Done:
      break;
  }
  return phase_ != Phase::Done;
}

void ExportJob::check(const Status& s) {
  if (s) return;
  if (state_->reason != StopReason::File) hostRuntime().warning(s.message());
  state_->stop(StopReason::File, s.message());
}

void ExportJob::open() {
  if (request_.sink != nullptr) {
    sink_ = request_.sink;
  } else {
    auto file = FileSink::create(request_.fileName);
    if (!file) {
      hostRuntime().warning(kCreateFailed);
      createError_ = std::string(kCreateFailed) + ": " + file.status().message();
      stopCode() = kStoppedByUser;
      phase_ = Phase::Done;
      return;
    }
    file_ = std::move(*file);
    sink_ = file_.get();
  }
  created_ = true;
  writer_ = std::make_unique<ExchangeWriter>(*sink_);
  state_ = std::make_unique<ExportState>(hostRuntime().gateway(), *writer_);
  state_->progress = &progress_;
  // The log speaks of this export only.
  log_.clearOld();
  state_->log = &log_;

  SqlGateway& gateway = state_->gateway;
  if (!gateway.inTransaction()) {
    if (Status s = gateway.begin(TransactionKind::Deferred); !s) {
      hostRuntime().warning(s.message());
      state_->stop(StopReason::Database, s.message());
    } else {
      ownTransaction_ = true;
    }
  }
  check(writer_->writeStart());
  if (Status s = sql::execute(gateway, "SET DATEFORMAT ymd"); !s) {
    hostRuntime().warning(s.message());
    state_->stop(StopReason::Database, s.message());
  }
  phase_ = Phase::Header;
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
    const bool file = !writer_->status();
    hostRuntime().warning(s.message());
    state_->stop(file ? StopReason::File : StopReason::Refused, s.message());
  }
  state_->moduleRows = 0;
  phase_ = Phase::ModuleBegin;
}

void ExportJob::beginModule() {
  if (module_ >= plan_.size()) {
    phase_ = Phase::Finish;
    return;
  }
  const ModulePlan& m = plan_[module_];
  // The module's total is the sum of its sections' row counts, each counted
  // here once and handed to its section. A count that fails is left to its
  // section, which counts again and reports the failure where it belongs.
  state_->moduleTotal = 0;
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
  section_->end();
  section_.reset();
  ++table_;
}

void ExportJob::finish() {
  SqlGateway& gateway = state_->gateway;
  if (Status s = sql::execute(gateway, "SET DATEFORMAT ydm"); !s && !state_->stopped()) {
    hostRuntime().warning(s.message());
    state_->stop(StopReason::Database, s.message());
  }
  check(writer_->writeEnd());
  check(writer_->finish());
  // The file replaces the old one only when the user knew it would be short
  // (the stop question says so) or it is whole.
  const bool keep = state_->reason == StopReason::None || state_->reason == StopReason::User;
  if (keep && writer_->status()) {
    if (Status s = sink_->commit(); !s) {
      hostRuntime().warning(s.message());
      state_->stop(StopReason::File, s.message());
    } else {
      written_ = true;
    }
  }
  if (!written_) sink_->discard();
  // Nothing was written to the database: ending the read transaction either
  // way only releases the snapshot.
  if (ownTransaction_) (void)gateway.rollback();
  phase_ = Phase::Done;
}

ExportResult ExportJob::result() const {
  ExportResult r;
  if (!created_) {
    r.outcome = ExportOutcome::Failed;
    r.reason = StopReason::File;
    r.message = createError_;
    return r;
  }
  r.rows = state_->rowsWritten;
  r.sections = state_->sectionsWritten;
  r.written = written_;
  r.replacedValues = state_->replacedValues;
  r.replacedTexts = state_->replacedTexts;
  r.logPath = log_.writtenPath();
  r.reason = state_->reason;
  r.message = state_->reasonText;
  // A stop before the file was open leaves no reason of its own.
  if (r.reason == StopReason::None && state_->stopped()) {
    r.reason = StopReason::User;
    r.message = "Eksport przerwany przez użytkownika";
  }
  switch (r.reason) {
    case StopReason::None:
      r.outcome = ExportOutcome::Finished;
      break;
    case StopReason::User:
    case StopReason::Catalogue:
    case StopReason::Refused:
      r.outcome = ExportOutcome::Stopped;
      break;
    case StopReason::Database:
    case StopReason::File:
      r.outcome = ExportOutcome::Failed;
      break;
  }
  return r;
}

}  // namespace

ExportTimestamp localTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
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

  ExportJob job(request, progress);
  // A stop ends the file properly: the open section's end, the module ends
  // and the end line are still written.
  progress.runToEnd(job, askExportStop, request.toolkit);
  return job.result();
}

}  // namespace travex::exchange
