/*
 * Does the work around an export's rows: it opens the sink, the writer, the shared state and the
 * read transaction, turns failures into stop reasons, and at the end decides whether the file
 * replaces its target. openFile() comes first, because check(), failStatement(), sectionRow() and
 * finishFile() use the state it creates; result() is read last. The deriving job chooses what is
 * written in between.
 */
#include "module/exchange/export_file_job.hpp"

#include "module/exchange/exchange_modules.hpp"
#include "module/frame/host_runtime.hpp"
#include "module/frame/session.hpp"
#include "module/kernel/sql_runner.hpp"

namespace travex::exchange {
namespace {

constexpr std::string_view kCreateFailed = "Problem z utworzeniem pliku (brak dostępu)";
constexpr std::string_view kUserStop = "Eksport przerwany przez użytkownika";

}  // namespace

ExportFileJob::ExportFileJob(ExchangeSink* sink, std::string fileName, ProgressWindow& progress)
    : progress_(progress), givenSink_(sink), fileName_(std::move(fileName)), log_(session().GLO_CUTEMP) {}

// Before openFile() there is no state to hold a reason, so only the stop code is set and result()
// supplies the reason later.
void ExportFileJob::stopByUser() {
  if (state_) {
    state_->stop(StopReason::User, std::string(kUserStop));
  } else {
    stopCode() = kStoppedByUser;
  }
}

// False only when the file could not be created. A failed transaction or start line is recorded as
// a stop and still returns true, so the caller goes on to finishFile().
bool ExportFileJob::openFile(const SectionStyle& style) {
  if (givenSink_ != nullptr) {
    sink_ = givenSink_;
  } else {
    auto file = FileSink::create(fileName_);
    if (!file) {
      hostRuntime().warning(kCreateFailed);
      createError_ = std::string(kCreateFailed) + ": " + file.status().message();
      stopCode() = kStoppedByUser;
      return false;
    }
    file_ = std::move(*file);
    sink_ = file_.get();
  }
  created_ = true;
  writer_ = std::make_unique<ExchangeWriter>(*sink_);
  state_ = std::make_unique<ExportState>(hostRuntime().gateway(), *writer_);
  state_->style = &style;
  state_->progress = &progress_;
  // The log speaks of this export only.
  log_.clearOld();
  state_->log = &log_;

  SqlGateway& gateway = state_->gateway;
  // The whole file from one state of the database, while others write.
  if (!gateway.inTransaction()) {
    if (Status s = gateway.begin(TransactionKind::Snapshot); !s) {
      failStatement(s);
    } else {
      ownTransaction_ = true;
    }
  }
  check(writer_->writeStart());
  // Fixes how date strings are read: 2024-03-04 as a datetime is 4 March under ymd and 3 April
  // under the ydm that finishFile() sets.
  if (Status s = sql::execute(gateway, "SET DATEFORMAT ymd"); !s) failStatement(s);
  return true;
}

void ExportFileJob::check(const Status& s) {
  if (s) return;
  // The writer returns its first write failure again at later calls, so no further warning is
  // shown once File is the recorded reason.
  if (state_->reason != StopReason::File) hostRuntime().warning(s.message());
  state_->stop(StopReason::File, s.message());
}

void ExportFileJob::failStatement(const Status& s) {
  hostRuntime().warning(s.message());
  state_->stop(StopReason::Database, s.message());
}

bool ExportFileJob::sectionRow() {
  if (section_->writeRow()) return true;
  section_->end();
  section_.reset();
  return false;
}

void ExportFileJob::finishFile(bool fatalDateFormat) {
  SqlGateway& gateway = state_->gateway;
  // Runs before the reason is read below, so a failure here can still keep the file from replacing
  // the target.
  if (Status s = sql::execute(gateway, "SET DATEFORMAT ydm"); !s) {
    if (fatalDateFormat) {
      hostRuntime().fatalError(s.message());
    } else if (!state_->stopped()) {
      failStatement(s);
    }
  }
  check(writer_->writeEnd());
  check(writer_->finish());
  // The file replaces the old one only when the user knew it would be short
  // (the stop question says so) or it is whole.
  const bool keep = state_->reason == StopReason::None || state_->reason == StopReason::User;
  // The reason alone does not decide: a writer that holds a failure is not committed either.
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
}

ExportResult ExportFileJob::result() const {
  ExportResult r;
  // Without a created file state_ is null, so nothing below may be reached.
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
    r.message = std::string(kUserStop);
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

}  // namespace travex::exchange
